#!/usr/bin/env bash
# Online play through the relay between the Windows runner under Wine and the
# native one (scripts/test-windows runs it):
#   relay_check.sh NATIVE_BUILD WINDOWS_BUILD
# A native relay on loopback pairs a native host with a Wine guest, then a
# Wine host with a native guest, over ws:// and then wss://: both sides of each
# session leave the same trace and recording, and the guest's keys count; a
# Wine guest refuses a relay whose certificate Windows does not trust.
# Needs openssl for the relay's certificate, and WINEPREFIX (a prefix of its
# own) and WINEDEBUG set by the caller.
set -euo pipefail
native=$(realpath "$1")
windows=$(realpath "$2")
work=$(mktemp -d -t gravlok-relay.XXXXXX)
relay_pid=
cleanup() {
  [ -z "$relay_pid" ] || kill "$relay_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Waits, while process $1 runs (up to 60 s: Wine may start slowly on a busy
# machine), for file $2 to hold a match of the extended pattern $3, and prints
# what its first group matched.
wait_for() {
  local pid=$1 file=$2 pattern=$3 found
  for _ in $(seq 600); do
    found=$(sed -En "s/.*$pattern.*/\\1/p" "$file" 2>/dev/null | head -1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Two humans: the host turns the computer off and starts; each side picks its
# tank and special and fires; Escape from the guest in the match.
host_keys='9.1 backspace
9.4 down
9.7 down
10.0 down
10.3 down
10.6 enter
10.9 down
11.2 down
11.5 down
11.8 down
12.1 left
12.4 left
13.0 esc
13.3 esc
13.6 enter
16.5 6
17 enter
18.5 5
21 +
21.3 +
21.6 5
'
guest_keys='16 space
18 q
19 x
22 x
23 esc
'
until=28

# One side of a session, bounded in time: runner, a name for its files, its keys, then its online options.
start_side() {
  local runner=$1 name=$2 keys=$3
  shift 3
  cp -r "$native/shipped/data" "$work/$name"
  printf '%s' "$keys" >"$work/$name.keys"
  timeout $((until + 60)) $runner --dir "$work/$name" "$@" --realtime --script "$work/$name.keys" --until $until \
    --trace "$work/$name.trace" --record "$work/$name.rec" >/dev/null 2>"$work/$name.err" &
}

# A session through the relay at url: the host's runner, the guest's, a name for its files, what it shows.
session() {
  local url=$1 host_runner=$2 guest_runner=$3 name=$4 label=$5
  start_side "$host_runner" "$name-host" "$host_keys" --relay "$url" --host
  local host=$!
  local code
  if ! code=$(wait_for $host "$work/$name-host.err" 'Room ([A-Z0-9]{6})'); then
    fail "$label: the host showed no room code: $(cat "$work/$name-host.err")"
    kill $host 2>/dev/null || true
    return
  fi
  start_side "$guest_runner" "$name-guest" "$guest_keys" --relay "$url" --join "$code"
  local guest=$! host_status=0 guest_status=0
  wait $host || host_status=$?
  wait $guest || guest_status=$?
  local same=1
  [ "$host_status" = "$guest_status" ] || { fail "$label: the host ended with $host_status, the guest with $guest_status"; same=0; }
  [ -s "$work/$name-host.trace" ] || { fail "$label: no trace: $(cat "$work/$name-host.err")"; same=0; }
  cmp -s "$work/$name-host.trace" "$work/$name-guest.trace" || { fail "$label: the traces differ"; same=0; }
  cmp -s "$work/$name-host.rec" "$work/$name-guest.rec" || { fail "$label: the recordings differ"; same=0; }
  # The guest's q (its special) is a key only the guest pressed.
  grep -qs ' key 71$' "$work/$name-host.trace" || { fail "$label: the guest's keys did not count"; same=0; }
  grep -q 'Playing online as the guest' "$work/$name-guest.err" ||
    { fail "$label: the guest did not play: $(cat "$work/$name-guest.err")"; same=0; }
  if [ $same = 1 ]; then echo "ok: $label ($(wc -l <"$work/$name-host.trace") trace lines, status $host_status)"; fi
}

# Starts the native relay with options on a free loopback port; relay_port names the port once it listens.
start_relay() {
  "$native/game/gravlok-relay" --port 0 --bind 127.0.0.1 "$@" >/dev/null 2>"$work/relay.err" &
  relay_pid=$!
  relay_port=$(wait_for $relay_pid "$work/relay.err" 'Relay listening on 127\.0\.0\.1 port ([0-9]+)')
}

stop_relay() {
  kill "$relay_pid" 2>/dev/null || true
  wait "$relay_pid" 2>/dev/null || true
  relay_pid=
}

native_runner=$native/game/gravlok-headless
wine_runner="wine $windows/game/gravlok-headless.exe"
if start_relay; then
  session "ws://127.0.0.1:$relay_port" "$native_runner" "$wine_runner" ws-native-host "ws://, a native host and a Wine guest"
  session "ws://127.0.0.1:$relay_port" "$wine_runner" "$native_runner" ws-wine-host "ws://, a Wine host and a native guest"
else
  fail "the relay did not listen: $(cat "$work/relay.err")"
fi
stop_relay

# Over TLS the native games trust the relay's own certificate as they would a
# CA's; the Windows one trusts what Windows trusts, so only once the
# certificate is in the prefix's root store.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout "$work/key.pem" -out "$work/cert.pem" \
  >/dev/null 2>&1 || fail "openssl could not make a certificate"
native_runner="env SSL_CERT_FILE=$work/cert.pem $native_runner"
root_key="HKCU\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\$(openssl x509 -in "$work/cert.pem" -noout -fingerprint -sha1 | cut -d= -f2 | tr -d :)"
# A registry store's entry: the property "certificate" (32), then its DER bytes.
trust_in_windows() {
  local der
  der=$(openssl x509 -in "$work/cert.pem" -outform DER | od -An -v -tx1 | tr -d ' \n')
  wine reg add "$root_key" /v Blob /t REG_BINARY /f \
    /d "2000000001000000$(printf '%08x' $((${#der} / 2)) | sed -E 's/(..)(..)(..)(..)/\4\3\2\1/')$der" >/dev/null 2>&1
}
if start_relay --cert "$work/cert.pem" --key "$work/key.pem"; then
  url="wss://localhost:$relay_port"
  start_side "$native_runner" wss-untrusted-host "" --relay "$url" --host
  host=$!
  if code=$(wait_for $host "$work/wss-untrusted-host.err" 'Room ([A-Z0-9]{6})'); then
    start_side "$wine_runner" wss-untrusted-guest "" --relay "$url" --join "$code"
    wait $! || true
    if grep -q 'cannot reach the relay .*: its certificate is not trusted' "$work/wss-untrusted-guest.err"; then
      echo "ok: wss://, a Wine guest refuses a relay whose certificate Windows does not trust"
    else
      fail "wss://, a Wine guest did not refuse a relay whose certificate Windows does not trust:" \
        "$(cat "$work/wss-untrusted-guest.err")"
    fi
  else
    fail "wss://: the host showed no room code: $(cat "$work/wss-untrusted-host.err")"
  fi
  kill $host 2>/dev/null || true
  wait $host 2>/dev/null || true
  if trust_in_windows; then
    session "$url" "$native_runner" "$wine_runner" wss-native-host "wss://, a native host and a Wine guest"
    session "$url" "$wine_runner" "$native_runner" wss-wine-host "wss://, a Wine host and a native guest"
    wine reg delete "$root_key" /f >/dev/null 2>&1 || true
  else
    fail "wine reg could not add the certificate to the root store"
  fi
else
  fail "the relay did not listen over TLS: $(cat "$work/relay.err")"
fi
stop_relay

wineserver -k 2>/dev/null || true
if [ $failures = 0 ]; then echo "relay checks: all passed"; else echo "relay checks: $failures failed"; fi
[ $failures = 0 ]
