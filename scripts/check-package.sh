#!/usr/bin/env bash
# Installs the program into a temporary root and checks what is shipped: the desktop entry,
# the AppStream metadata, the MIME type of data files; then builds the Debian package and
# lists its files and dependencies.
# usage: scripts/check-package.sh [build directory]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
id=lab.virdan.Virdan

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
share="$root/usr/share"
for f in "$root/usr/bin/virdan" "$share/applications/$id.desktop" "$share/metainfo/$id.metainfo.xml" \
         "$share/mime/packages/$id.xml" "$share/icons/hicolor/scalable/apps/$id.svg" \
         "$share/icons/hicolor/48x48/apps/$id.png" "$share/doc/virdan/copyright" \
         "$share/doc/virdan/changelog.Debian.gz" "$share/man/man1/virdan.1.gz"; do
    [ -s "$f" ] || { echo "missing from the install: ${f#"$root"}"; exit 1; }
done

# The program starts without the netCDF library and what it pulls in; the installed program
# finds its reader module in the package's private folder and reads a chromatogram with it.
module=$(find "$root/usr/lib" -name virdan-netcdf.so)
[ -n "$module" ] || { echo "missing from the install: the chromatogram reader module"; exit 1; }
if ldd "$root/usr/bin/virdan" | grep -E 'libnetcdf|libhdf5|libcurl'; then
    echo "the program links what only its chromatogram reader needs"; exit 1
fi
ncgen -k classic -o "$root/t.cdf" tests/chrom/fixtures/table-in-minutes.cdl
heights=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/virdan" --heights "$root/t.cdf" --peaks 2.5,5.5 --source table)
[ "$heights" = "$(printf 'H1 = 8.25 table\nH2 = 11.5 table')" ] ||
    { echo "the installed program did not read a chromatogram: $heights"; exit 1; }
echo "module: ${module#"$root"}"

# The manual page: its name and sections in Russian, a synopsis line for each way to call it.
page=$(zcat "$share/man/man1/virdan.1.gz")
grep -q '^\.SH ИМЯ' <<<"$page" && grep -q '^\.SH ОБЗОР' <<<"$page" ||
    { echo "the manual page has no Russian NAME or SYNOPSIS"; exit 1; }
forms=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/virdan" --help | grep -cE '^(Использование:|  или:) virdan')
[ "$forms" -ge 7 ] && [ "$(grep -c '^\.B virdan$' <<<"$page")" -eq "$forms" ] ||
    { echo "the manual page's synopsis is not one line for each usage form"; exit 1; }

# desktop-file-validate exits 0 even on errors: any output fails.
out=$(desktop-file-validate "$share/applications/$id.desktop" 2>&1 || true)
[ -z "$out" ] || { echo "$out"; exit 1; }
appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml" >/dev/null ||
    { appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"; exit 1; }

# The MIME description parses, and a fresh database maps *.dbp to our type.
xmllint --noout "$share/mime/packages/$id.xml"
update-mime-database "$share/mime" >/dev/null 2>&1
grep -q '^application/x-virdan-data:\*\.dbp$' "$share/mime/globs" ||
    { echo "*.dbp is not mapped to application/x-virdan-data"; exit 1; }

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/virdan_*.deb | head -1)
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || { echo "the package lists no dependencies"; exit 1; }
echo "package: $(basename "$deb")"
echo "depends: $depends"
dpkg-deb -c "$deb" | awk '{print "  " $6}' | grep -v '/$'

# What a distribution would say of the package: no error and no warning.
report=$(lintian --info "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$report" ] || echo "$report"
if echo "$report" | grep -q '^[EW]: '; then echo "lintian: errors or warnings"; exit 1; fi
