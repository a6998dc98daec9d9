#!/usr/bin/env bash
# The program's batch beside the bare loop of bench/batch_baseline.cpp on the same samples:
# time, the ratio of the two, and peak memory, at 1 million and 10 million samples. The samples
# are rows of a name and two heights with six decimals ("s0;23.389336;11.157381"), the table
# the exact four-row example.
# usage: bench/batch_compare.sh [build directory]
set -euo pipefail
build=${1:-build}
exe=$(cd "$build" && pwd)/app/virdan
base=$(cd "$build" && pwd)/bench/batch_baseline
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '[\xc4\xe0\xed\xed\xfb\xe5 virdn]\r\n2 22 1 7\r\n1 12 1 6\r\n1 14 2 11\r\n1 16 3 16\r\n' > t.dbp
best() {  # the best of five runs: seconds and peak kilobytes
    local t m bt=999999 bm=0
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f "%e %M" -o tm "$@" > /dev/null || [ $? -eq 1 ]
        read -r t m < tm
        if awk -v a="$t" -v b="$bt" 'BEGIN { exit !(a < b) }'; then bt=$t; bm=$m; fi
    done
    echo "$bt $bm"
}
for n in 1000000 10000000; do
    awk -v n="$n" 'BEGIN { srand(1); for (i = 0; i < n; i++) printf "s%d;%.6f;%.6f\n", i, 20 + 10 * rand(), 10 + 5 * rand() }' > in.csv
    read -r tv mv < <(best "$exe" --batch in.csv --table t.dbp --output out.csv)
    read -r tb mb < <(best "$base" in.csv base.csv)
    awk -v n="$n" -v tv="$tv" -v tb="$tb" -v mv="$mv" -v mb="$mb" -v s="$(stat -c %s in.csv)" 'BEGIN {
        printf "%9d samples: batch %6.2f s, %5.0f MB peak; bare loop %6.2f s, %5.0f MB; ratio %.2f (input %.0f MB, mapped)\n",
               n, tv, mv / 1024, tb, mb / 1024, tv / tb, s / 1048576 }'
done
