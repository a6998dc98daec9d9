#!/usr/bin/env bash
# A batch of 1 000 chromatogram files (1 001 points each) through the real program, start-up
# included, and --heights on one file, with the times.
# usage: bench/chrom_batch.sh [build directory]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '[\xc4\xe0\xed\xed\xfb\xe5 virdn]\r\n2 880 1 280\r\n1 480 1 240\r\n1 560 2 440\r\n1 640 3 640\r\n' > t.dbp
"$build/bench/chrom_files" "$work" 1000
for source in "" table signal fit; do
    start=$(date +%s.%N)
    "$build/app/virdan" --batch run*.cdf --peaks 2.0,2.16 --window 0.075 \
        ${source:+--source $source} --table t.dbp --output out.csv || [ $? -eq 1 ]
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" -v rows="$(($(wc -l < out.csv) - 1))" -v src="${source:-automatic}" \
        'BEGIN { printf "batch of %d files, source %-9s %6.3f s\n", rows, src, e - s }'
done
start=$(date +%s.%N)
"$build/app/virdan" --heights run0001.cdf --peaks 2.0,2.16 > /dev/null
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "--heights on one file          %6.3f s\n", e - s }'
