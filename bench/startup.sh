#!/usr/bin/env bash
# Start-up of the program beside an empty Qt 6 window: wall time to the first painted frame
# and peak memory, medians of several runs. Runs under Xvfb when there is no display.
# usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-9}
probe=$(cd "$build" && pwd)/bench/startup_probe
if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # the program looks for its files here: a first start
export XDG_STATE_HOME="$work/state"  # and finds no unsaved changes of another

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

measure() {
    local what=$1 times=() mems=()
    "$probe" "$what" >/dev/null 2>&1 || true  # warm the file cache
    for _ in $(seq "$runs"); do
        /usr/bin/time -o "$work/time.txt" -f "%e %M" "$probe" "$what" >/dev/null 2>&1
        out=$(tail -1 "$work/time.txt")
        times+=("${out% *}")
        mems+=("${out#* }")
    done
    t=$(printf '%s\n' "${times[@]}" | median)
    m=$(printf '%s\n' "${mems[@]}" | median)
    echo "$t $m"
}

read -r te me < <(measure empty)
read -r ts ms < <(measure stock)
read -r tv mv < <(measure virdan)
printf 'empty Qt window : %6.3f s to first frame, %6d KiB peak\n' "$te" "$me"
printf 'stock widgets   : %6.3f s to first frame, %6d KiB peak\n' "$ts" "$ms"
printf 'Вирдан          : %6.3f s to first frame, %6d KiB peak\n' "$tv" "$mv"
awk -v a="$tv" -v b="$te" -v c="$mv" -v d="$me" \
    'BEGIN { printf "against empty  : %6.2f time, %6.2f memory\n", a / b, c / d }'
awk -v a="$tv" -v b="$ts" -v c="$mv" -v d="$ms" \
    'BEGIN { printf "against stock  : %6.2f time, %6.2f memory\n", a / b, c / d }'
