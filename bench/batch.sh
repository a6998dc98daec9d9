#!/usr/bin/env bash
# Batch calculation through the real program, file in and file out: 10 thousand, 1 million and
# 10 million samples, with the rate in samples per second.
# usage: bench/batch.sh [build directory]
set -euo pipefail
build=${1:-build}
exe=$(cd "$build" && pwd)/app/virdan
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '[\xc4\xe0\xed\xed\xfb\xe5 virdn]\r\n2 22 1 7\r\n1 12 1 6\r\n1 14 2 11\r\n1 17 3 16\r\n' > t.dbp
for n in 10000 1000000 10000000; do
    awk -v n="$n" 'BEGIN { print "Образец;H1;H2"; for (i = 0; i < n; i++) printf "S%d;%d,%d;%d\r\n", i, 20 + i % 17, i % 10, 10 + i % 13 }' > in.csv
    for method in straight broken; do
        start=$(date +%s.%N)
        "$exe" --batch in.csv --table t.dbp --method "$method" --output out.csv || [ $? -eq 1 ]
        end=$(date +%s.%N)
        awk -v n="$n" -v s="$start" -v e="$end" -v m="$method" \
            'BEGIN { t = e - s; printf "%9d samples, %-8s %7.3f s  %6.2f M samples/s\n", n, m, t, n / t / 1e6 }'
    done
done
