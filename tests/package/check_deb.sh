#!/usr/bin/env bash
# Packs the release with scripts/package and holds the .deb to Debian's own checks:
# lintian finds no error and no warning, the programs lie in /usr/games, and the
# man page names the data directory the package installs.
set -euo pipefail
source_dir=$1
for tool in lintian dpkg-deb man; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps installs it)"; exit 1; }
done
# The rest of the suite runs beside this build: leave it some of the machine.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
deb=$("$source_dir/scripts/package" | tail -n 1)
echo "Checking $deb"
# Root is only warned about, on standard error; the package's own findings go to standard output.
findings=$(lintian "$deb" 2>/dev/null) || true
echo "$findings"
if grep -q '^[EW]: ' <<<"$findings"; then echo "lintian reports errors or warnings"; exit 1; fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for file in usr/games/gravlok usr/games/gravlok-headless usr/share/gravlok/setup.dat usr/share/doc/gravlok/copyright; do
  [ -f "$unpacked/$file" ] || { echo "the package lacks /$file"; exit 1; }
done
page=$(MANWIDTH=80 LC_ALL=C.UTF-8 man -l -P cat "$unpacked/usr/share/man/man6/gravlok.6.gz")
grep -q '^ *FILES' <<<"$page" || { echo "the man page has no FILES"; exit 1; }
grep -q ' /usr/share/gravlok$' <<<"$page" || { echo "the man page does not name /usr/share/gravlok"; echo "$page"; exit 1; }
echo "The package passes"
