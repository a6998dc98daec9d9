#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in the current directory
# (the settings file and "default.dbp" are looked up there).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(cd "$here" && bash scripts/setup.sh && bash scripts/build.sh build)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    echo "No display found: start it as  xvfb-run ./run.sh  or from a desktop session." >&2
    exit 1
fi
exec "$here/build/app/virdan"
