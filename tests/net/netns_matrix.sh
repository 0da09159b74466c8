#!/usr/bin/env bash
# Online sessions between two network namespaces, through a wire with delay
# (vde_switch + wirefilter) and loss (nftables), one pair per delay and loss,
# all at once. Prints the chosen delay, the stalls and time stalled, how far
# each game fell behind the wall clock and the traffic of each. Fails when the
# two sides' traces differ, a session did not start or was lost at up to 20 %
# loss, or a side stalled or fell behind for longer than the bound below.
# Usage: netns_matrix.sh GRAVLOK_HEADLESS GAME_DIR
# (GRAVLOK_NETNS_DELAYS and GRAVLOK_NETNS_LOSSES pick other one-way delays in ms and losses in %.)
set -uo pipefail
headless=$1
gamedir=$2
# Without root or a tool the matrix cannot run: skipped, but under CI a failure that names it.
cannot() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $1"
    exit 1
  fi
  echo "SKIP: $1"
  exit 77
}
[ "$(id -u)" -eq 0 ] || cannot "making network namespaces needs root"
for tool in ip nft vde_switch wirefilter; do
  command -v "$tool" >/dev/null || cannot "$tool is missing (scripts/deps installs it)"
done
# Seconds a side of the 21 s session may be held back, or trail the wall
# clock, in all: today's runs stay under 0.25 s up to a 200 ms round trip at 20 % loss.
stall_bound=0.75

work=$(mktemp -d /tmp/gravlok-netns.XXXXXX)
tag=$$
pids=()
spaces=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for space in "${spaces[@]}"; do
    ip netns pids "$space" 2>/dev/null | xargs -r kill 2>/dev/null
    ip netns del "$space" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A virtual second of menus, then a match: both pick, both drive and shoot.
host_script='9 enter
12 6
13 enter
15 5
16 8
16.5 5
17 4
17.5 5
18 +
18.5 5
19 2'
guest_script='11 space
14 q
16.2 d
16.7 q
17.2 w
17.7 q
18.2 e
18.7 q'
until=21

# One pair: namespaces h, g and a wire w between them; one-way delay ms, loss per cent.
make_pair() {
  local n=$1 delay=$2 loss=$3
  local h=glh$tag-$n g=glg$tag-$n w=glw$tag-$n dir=$work/$n
  spaces+=("$h" "$g" "$w")
  ip netns add "$h" && ip netns add "$g" && ip netns add "$w" || return 1
  ip link add h0 netns "$h" type veth peer name hw netns "$w"
  ip link add g0 netns "$g" type veth peer name gw netns "$w"
  ip -n "$h" addr add 10.77.$n.1/24 dev h0
  ip -n "$g" addr add 10.77.$n.2/24 dev g0
  for space in "$h" "$g" "$w"; do ip -n "$space" link set lo up; done
  ip -n "$h" link set h0 up
  ip -n "$g" link set g0 up
  ip netns exec "$w" sh -c "
    ip tuntap add tapa mode tap && ip tuntap add tapb mode tap &&
    ip link add bra type bridge && ip link add brb type bridge &&
    ip link set hw master bra && ip link set tapa master bra &&
    ip link set gw master brb && ip link set tapb master brb &&
    for link in hw gw tapa tapb bra brb; do ip link set \$link up; done" || return 1
  mkdir -p "$dir/sock"
  ip netns exec "$w" vde_switch --daemon --hub --tap tapa --sock "$dir/sock" </dev/null >"$dir/vde.log" 2>&1
  sleep 0.3
  ip netns exec "$w" setsid -f sh -c "sleep infinity | wirefilter -v $dir/sock:tap://tapb -d $delay" </dev/null >"$dir/wire.log" 2>&1
  if [ "$loss" -gt 0 ]; then
    for space in "$h" "$g"; do
      ip netns exec "$space" nft -f - <<NFT
table inet loss {
  chain in { type filter hook input priority 0; udp dport 1-65535 numgen random mod 100 < $loss drop; }
}
NFT
    done
  fi
  start_pair "$n"
}

# Starts the pair's host in fresh game directories, and its guest once the host waits (or after 10 s).
start_pair() {
  local n=$1
  local h=glh$tag-$n g=glg$tag-$n dir=$work/$n
  rm -rf "$dir/host" "$dir/guest"
  for side in host guest; do
    mkdir -p "$dir/$side"
    cp -r "$gamedir"/data "$gamedir"/pcx "$gamedir"/tanks "$gamedir"/textpics "$dir/$side/"
    printf '"a"\r\n"d"\r\n"w"\r\n"s"\r\n"q"\r\n"r"\r\n"e"\r\n"z"\r\n"4"\r\n"6"\r\n"8"\r\n"2"\r\n"5"\r\n"-"\r\n"+"\r\n"0"\r\n2,0\r\n95,95\r\n10,10\r\n' >"$dir/$side/setup.dat"
  done
  printf '%s\n' "$host_script" >"$dir/host.script"
  printf '%s\n' "$guest_script" >"$dir/guest.script"
  ip netns exec "$h" timeout 90 "$headless" --dir "$dir/host" --host 7735 --realtime --until $until \
    --script "$dir/host.script" --trace "$dir/host.trace" >/dev/null 2>"$dir/host.err" &
  pids+=($!)
  for _ in $(seq 100); do grep -q "Waiting on port" "$dir/host.err" && break; sleep 0.1; done
  ip netns exec "$g" timeout 90 "$headless" --dir "$dir/guest" --join 10.77.$n.1:7735 --realtime --until $until \
    --script "$dir/guest.script" --trace "$dir/guest.trace" >/dev/null 2>"$dir/guest.err" &
  pids+=($!)
}

cases=()
n=0
for delay in ${GRAVLOK_NETNS_DELAYS:-25 50 100}; do
  for loss in ${GRAVLOK_NETNS_LOSSES:-0 5 20}; do
    n=$((n + 1))
    cases+=("$n $delay $loss")
    make_pair $n $delay $loss || cannot "cannot make the namespaces here"
  done
done
for pid in "${pids[@]}"; do wait "$pid"; done
pids=()
# Now and then both sides of a lossy pair wait out the whole start without
# hearing each other's greeting, before any of the game's own messages: start
# such a pair once more, and say so, so that a pair lost twice or lost in play still fails.
retried=()
for entry in "${cases[@]}"; do
  read -r n _ <<<"$entry"
  if [ ! -s "$work/$n/host.trace" ] && grep -q "did not answer" "$work/$n/host.err" "$work/$n/guest.err"; then
    retried+=("$n")
    start_pair "$n"
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
pids=()

failed=0
printf '%-8s %-5s %-6s %-7s %-13s %-13s %-11s %s\n' "rtt(ms)" loss delay status "host stalls" "guest stalls" "behind(s)" "traffic each way"
for entry in "${cases[@]}"; do
  read -r n delay loss <<<"$entry"
  dir=$work/$n
  stalled() { sed -n 's/^Online: [0-9]* stalls, \([0-9.]*\) s stalled.*/\1/p' "$1"; }
  stalls() { sed -n 's/^Online: \([0-9]*\) stalls, \([0-9.]*\) s stalled.*/\1 in \2 s/p' "$1"; }
  # Wall seconds of play beyond the session's virtual ones.
  behind() { sed -n "s/^Online: .* stalled in \([0-9.]*\) s;.*/\1/p" "$1" | awk -v span=$until '{ printf "%.2f", $1 - span }'; }
  traffic=$(sed -n 's/^Online: .*sent \(.*\)$/\1/p' "$dir/host.err")
  chosen=$(sed -n 's/.*input delay \([0-9]*\) frames.*/\1/p' "$dir/host.err")
  status="ok"
  [[ " ${retried[*]} " == *" $n "* ]] && status="ok*"
  if ! grep -q " exit 3$" "$dir/host.trace" 2>/dev/null || ! grep -q " exit 3$" "$dir/guest.trace" 2>/dev/null; then
    status="LOST"
    # A session may be lost only on a line worse than any the game is meant for.
    { [ "$loss" -le 20 ] || [ ! -s "$dir/host.trace" ]; } && failed=1
  elif ! cmp -s "$dir/host.trace" "$dir/guest.trace"; then
    status="DIFFER"
    failed=1
  else
    for side in host guest; do
      for figure in "$(stalled "$dir/$side.err")" "$(behind "$dir/$side.err")"; do
        if awk -v f="${figure:-99}" -v b=$stall_bound 'BEGIN { exit !(f > b) }'; then status="SLOW"; failed=1; fi
      done
    done
  fi
  printf '%-8s %-5s %-6s %-7s %-13s %-13s %-11s %s\n' $((2 * delay)) "$loss%" "${chosen:-?}" "$status" \
    "$(stalls "$dir/host.err")" "$(stalls "$dir/guest.err")" "$(behind "$dir/host.err")/$(behind "$dir/guest.err")" "$traffic"
  if [[ $status != ok* ]]; then tail -n 3 "$dir/host.err" "$dir/guest.err"; fi
done
[ ${#retried[@]} -eq 0 ] || echo "*: started a second time after both sides waited out the first start"
exit $failed
