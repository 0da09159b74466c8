#!/usr/bin/env bash
# The installer in a Wine prefix of its own (scripts/test runs it):
#   installer_check.sh SETUP.EXE NATIVE_BUILD
# It installs silently into Program Files with a Start-menu entry, the installed
# runner plays a corpus session as the native one does, and the uninstaller
# leaves neither files, shortcuts nor registry keys behind.
set -euo pipefail
setup=$(realpath "$1")
native=$(realpath "$2")
corpus=$(realpath "$(dirname "$0")/../replays")
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

installed="$WINEPREFIX/drive_c/Program Files/Gravlok"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Gravlok'
shortcuts() { find "$WINEPREFIX/drive_c" -iname 'Gravlok.lnk' 2>/dev/null; }

wineboot -i >/dev/null 2>&1
wine "$setup" /S
wineserver -w
if [ -f "$installed/gravlok.exe" ] && [ -f "$installed/data/standard.pal" ] && [ -f "$installed/Uninstall.exe" ]; then
  echo "ok: installed into Program Files"
else
  fail "nothing installed in $installed"
fi
# Read-only, the setup.dat beside the game tells it that it is installed: the player's files go to %APPDATA%.
case $(stat -c %A "$installed/setup.dat" 2>/dev/null) in
  -r-?r-?r-?) echo "ok: the installed setup.dat is read-only" ;;
  *) fail "the installed setup.dat is writable: the game would take itself as portable" ;;
esac
[ -n "$(shortcuts)" ] && echo "ok: a Start-menu entry" || fail "no Start-menu entry"
wine reg query "$uninstall_key" >/dev/null 2>&1 && echo "ok: listed with the installed programs" || fail "no $uninstall_key"

# The installed copy's data, the player's files elsewhere, as an installed game keeps them.
keys=$corpus/two_players.keys
read -r -a run <<<"$(sed -n 's/^# run: //p' "$keys")"
# On its first start the window game gives the player a copy of the shipped setup.dat.
mkdir -p "$work/native-user" "$work/windows-user"
cp "$native/shipped/data/setup.dat" "$work/native-user/"
cp "$installed/setup.dat" "$work/windows-user/"
chmod u+w "$work/windows-user/setup.dat"
"$native/game/gravlok-headless" --data "$native/shipped/data" --user "$work/native-user" --script "$keys" "${run[@]}" \
  --trace "$work/native.trace" >/dev/null 2>&1 || true
(cd "$work" && wine "C:\\Program Files\\Gravlok\\gravlok-headless.exe" --data "C:\\Program Files\\Gravlok" \
  --user "$work/windows-user" --script "$keys" "${run[@]}" --trace "$work/windows.trace" >/dev/null 2>&1) || true
if [ -s "$work/native.trace" ] && cmp -s "$work/native.trace" "$work/windows.trace"; then
  echo "ok: the installed game plays two_players as the native one ($(wc -l <"$work/native.trace") trace lines)"
  cmp -s "$work/native-user/setup.dat" "$work/windows-user/setup.dat" || fail "the installed game saved another setup.dat"
else
  fail "the installed game's session differs from the native one"
fi
wine "C:\\Program Files\\Gravlok\\gravlok.exe" --version 2>&1 | grep -q '^gravlok ' && echo "ok: the installed gravlok.exe runs" ||
  fail "the installed gravlok.exe does not run"

wine "$installed/Uninstall.exe" /S
wineserver -w
[ ! -e "$installed" ] && echo "ok: the uninstaller removed the game's folder" ||
  fail "left behind: $(cd "$installed" && find . | head -5 | tr '\n' ' ')"
[ -z "$(shortcuts)" ] && echo "ok: the Start-menu entry is gone" || fail "left behind: $(shortcuts)"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "left behind: $uninstall_key" || echo "ok: the registry entries are gone"
wine reg query 'HKLM\Software\Gravlok' >/dev/null 2>&1 && fail "left behind: HKLM\\Software\\Gravlok" || true

if [ $failures = 0 ]; then echo "installer checks: all passed"; else echo "installer checks: $failures failed"; fi
[ $failures = 0 ]
