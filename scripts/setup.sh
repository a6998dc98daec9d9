#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, only when something is missing.
set -euo pipefail

pkgs=(cmake ninja-build g++ qt6-base-dev qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      locales fonts-dejavu-core fonts-liberation2 xvfb xauth time
      poppler-utils desktop-file-utils appstream shared-mime-info libxml2-utils dpkg-dev file
      help2man lintian clang-format libboost-dev libnetcdf-dev netcdf-bin libeigen3-dev python3-minimal python3-numpy)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests also run under a Russian locale; generate it when the machine lacks it.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    if [ -f /etc/locale.gen ]; then
        sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
        grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen
    fi
    locale-gen >/dev/null
fi
