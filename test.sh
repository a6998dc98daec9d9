#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as the machine is set,
# once under the Russian locale the users have.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
bash scripts/build.sh build -DVIRDAN_WERROR=ON

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"

status=0
echo "== no loops among the headers"
python3 scripts/include_cycles.py || status=1
echo "== sources as clang-format writes them"
bash scripts/format_check.sh || status=1
echo "== tests, default locale"
ctest --test-dir build --output-on-failure -j2 || status=1
echo "== tests, ru_RU.UTF-8"
LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 ctest --test-dir build --output-on-failure -j2 || status=1

echo "== install tree and package"
bash scripts/check-package.sh build || status=1

# Again under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets.
bash scripts/sanitize.sh 30 || status=1
exit $status
