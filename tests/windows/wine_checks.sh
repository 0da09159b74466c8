#!/usr/bin/env bash
# The Windows build under Wine against the native one (scripts/test runs it):
#   wine_checks.sh NATIVE_BUILD WINDOWS_BUILD
# - the data tool under Wine made the same data as the native tool;
# - for every corpus key script the runner leaves the same trace, recording,
#   snapshot and game directory, byte for byte, in a folder named beyond ASCII;
#   every corpus replay ends the same;
# - gravlok.exe --help prints its options;
# - the in-process test suites pass.
# Needs WINEPREFIX (a prefix of its own) and WINEDEBUG set by the caller.
set -euo pipefail
native=$(realpath "$1")
windows=$(realpath "$2")
corpus=$(realpath "$(dirname "$0")/../replays")
# Every session's folder is named beyond ASCII, as a Windows profile folder may be.
export LC_ALL=C.UTF-8
work=$(mktemp -d -t gravlok-Zoë.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if diff -r "$native/shipped/data" "$windows/shipped/data" >/dev/null; then
  echo "ok: the data tool under Wine makes the native tool's data"
else
  fail "the data made under Wine differs from the native data"
fi

# One session in a fresh copy of a build's data; its files land in $work/SIDE-NAME.
session() {
  local side=$1 name=$2 runner=$3
  shift 3
  local dir=$work/$side-$name
  cp -r "$native/shipped/data" "$dir"
  local status=0
  (cd "$dir" && $runner --dir "$dir" "$@" --trace "$work/$side-$name.trace" >"$work/$side-$name.out" 2>&1) || status=$?
  echo "$status" >"$work/$side-$name.status"
}

for keys in "$corpus"/*.keys; do
  name=$(basename "$keys" .keys)
  read -r -a run <<<"$(sed -n 's/^# run: //p' "$keys")"
  for side in native windows; do
    if [ $side = native ]; then runner=$native/game/gravlok-headless; else runner="wine $windows/game/gravlok-headless.exe"; fi
    session $side "$name" "$runner" --script "$keys" "${run[@]}" --record "$work/$side-$name.rec" --snap-exit "$work/$side-$name.png"
    session $side "$name-replay" "$runner" --replay "$corpus/$name.replay"
  done
  same=1
  for file in "$name.trace" "$name.status" "$name.rec" "$name.png" "$name-replay.trace" "$name-replay.status"; do
    cmp -s "$work/native-$file" "$work/windows-$file" || { fail "$file differs under Wine"; same=0; }
  done
  diff -r "$work/native-$name" "$work/windows-$name" >/dev/null || { fail "$name: the game directories differ"; same=0; }
  [ -s "$work/native-$name.trace" ] || { fail "$name: no trace"; same=0; }
  [ $same = 1 ] && echo "ok: $name plays the same under Wine ($(wc -l <"$work/native-$name.trace") trace lines, status $(cat "$work/native-$name.status"))"
done

help=$(wine "$windows/game/gravlok.exe" --help 2>&1) && status=0 || status=$?
if [ $status = 0 ] && grep -q -- '--fullscreen' <<<"$help" && grep -q -- '--join HOST' <<<"$help"; then
  echo "ok: gravlok.exe --help prints its options"
else
  fail "gravlok.exe --help (status $status): $help"
fi

for suite in gravlok_tests gravlok_sdl_tests; do
  if (cd "$windows" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy wine "tests/$suite.exe" --gtest_brief=1 >"$work/$suite.log" 2>&1); then
    echo "ok: $suite under Wine: $(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$work/$suite.log")"
  else
    fail "$suite under Wine:"
    grep -E '^\[  FAILED|Failure|error' "$work/$suite.log" | head -40
  fi
done

wineserver -k 2>/dev/null || true
if [ $failures = 0 ]; then echo "wine checks: all passed"; else echo "wine checks: $failures failed"; fi
[ $failures = 0 ]
