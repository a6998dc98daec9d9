#!/usr/bin/env bash
# The whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer (built
# with clang into build-san, the full soak included), then each fuzz target briefly on its
# corpus. Any report fails the run.
# usage: scripts/sanitize.sh [seconds per fuzz target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
export DEBIAN_FRONTEND=noninteractive
for p in clang libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        { apt-get update -q && apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev; break; }
done

CC=clang CXX=clang++ bash scripts/build.sh build-san -DVIRDAN_WERROR=ON -DVIRDAN_SANITIZE=ON -DVIRDAN_FUZZ=ON \
    -DVIRDAN_BENCH=OFF -DVIRDAN_SOAK_ACTIONS=20000

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir build-san --output-on-failure -j2

echo "== fuzz targets, ${seconds} s each"
for target in datafile sfile strutil cellstore numbers batch chrom textexport; do
    corpus=$(mktemp -d)
    cp fuzz/corpus/$target/* "$corpus"/
    ./build-san/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=4096 "$corpus" \
        2> "build-san/fuzz-$target.log" || { tail -40 "build-san/fuzz-$target.log"; exit 1; }
    grep -E "^#[0-9]+.*DONE" "build-san/fuzz-$target.log" | sed "s/^/fuzz_$target: /"
    rm -rf "$corpus"
done
