#!/usr/bin/env bash
# valgrind memcheck on starting the program and closing it as a user does ("Нет" to the
# save question). Fails when memory is lost definitely by our own code.
# usage: scripts/memcheck.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=$(cd "${1:-build}" && pwd)
dpkg-query -W -f='${Status}' valgrind 2>/dev/null | grep -q "install ok installed" ||
    { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q valgrind; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$build/memcheck.log
(cd "$work" && QT_QPA_PLATFORM=offscreen valgrind --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --num-callers=30 --log-file="$log" \
    --fullpath-after="$repo/" \
    "$build/bench/startup_probe" close)
grep -E "definitely lost|indirectly lost|ERROR SUMMARY" "$log" | sed 's/^==[0-9]*== //'
# A definite leak whose stack passes through our sources is ours.
ours=$(awk '/definitely lost in loss record/,/^==[0-9]+== $/' "$log" |
       grep -cE '\((platform|util|engine|files|grid|controls|app)/[a-z0-9_]+\.(cpp|h):' || true)
errors=$(grep -cE "Invalid (read|write)|uninitialised|Conditional jump" "$log" || true)
echo "definite leaks through our code: $ours; memory errors: $errors"
[ "$ours" -eq 0 ] && [ "$errors" -eq 0 ]
