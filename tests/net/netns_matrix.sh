#!/usr/bin/env bash
# Online sessions between two network namespaces, through a wire with delay
# (vde_switch + wirefilter) and loss (nftables), one pair per delay and loss,
# two pairs per core at once. Prints the chosen delay, the stalls and time
# stalled, how far each game fell behind the wall clock, how far the timed
# screens were off their own time and the traffic of each. Fails when the two sides' traces
# differ, a session did not start or was lost at up to 20 % loss, a side
# stalled or fell behind for longer than the bound below, a timed screen was
# off its time by more than its bound, or loss raised the input delay by more than a frame.
# Usage: netns_matrix.sh GRAVLOK_HEADLESS GAME_DIR
# (GRAVLOK_NETNS_DELAYS and GRAVLOK_NETNS_LOSSES pick other one-way delays in ms and losses in %.)
set -uo pipefail
headless=$1
gamedir=$2
source "$(dirname "$0")/netns_wire.sh"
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
# The figures are the line's, not the machine's: the games and the wires run
# ahead of other work, so that on a busy machine a game kept waiting for a CPU
# does not count as a timed screen the network made late.
renice -n -10 -p $$ >/dev/null || cannot "renice cannot raise the matrix's priority"
# Seconds a side of the 46 s session may be held back, or trail the wall
# clock, in all: today's runs stay under 0.55 s up to a 200 ms round trip at
# 20 % loss, and under 1.4 s with 30 such pairs at once on a busy machine.
stall_bound=1.5
# Frames a timed screen (the result, the credits) may be off its own time on
# either side: today within 1.3 up to 5 % loss; at 20 % a lost message now and
# then holds a frame back there as anywhere, up to 5 frames late, and up to 12
# with 30 such pairs at once on a busy machine.
timed_bound=2
lossy_timed_bound=20

work=$(mktemp -d /tmp/gravlok-netns.XXXXXX)
tag=$$
pids=()
spaces=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  netns_cleanup
  rm -rf "$work"
}
trap cleanup EXIT

# A virtual second of menus, then a match: both pick, both drive and shoot;
# the host ends it with Escape ("Player 2 wins!"), then quits from the menu
# and hurries the credits' roll once, so their two timed waits run their course.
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
19 2
19.5 esc
26 up
26.5 enter
28 space'
guest_script='11 space
14 q
16.2 d
16.7 q
17.2 w
17.7 q
18.2 e
18.7 q'
# Each side stops by itself just before the game's own end (46.3857 s, after
# the thank-you screen), as the sessions before did at their end: how an
# online game that ends itself closes is not what this measures.
until=46.38

# One pair: its wire, then its games; one-way delay ms, loss per cent.
make_pair() {
  make_wire "$1" "$2" "$3" "$work/$1" || return 1
  start_pair "$1"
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
    --script "$dir/host.script" --trace "$dir/host.trace" --wall-trace "$dir/host.wall" >/dev/null 2>"$dir/host.err" &
  pids+=($!)
  for _ in $(seq 100); do grep -q "Waiting on port" "$dir/host.err" && break; sleep 0.1; done
  ip netns exec "$g" timeout 90 "$headless" --dir "$dir/guest" --join 10.77.$n.1:7735 --realtime --until $until \
    --script "$dir/guest.script" --trace "$dir/guest.trace" --wall-trace "$dir/guest.wall" >/dev/null 2>"$dir/guest.err" &
  pids+=($!)
}

# Pairs at once: two per core. All the games show a frame at about the same
# moments, and more of them than that kept each other waiting for a CPU on a
# two-core machine, which made the timed screens late.
at_once=$(($(nproc) * 2))
finish_pairs() {
  for pid in "${pids[@]}"; do wait "$pid"; done
  pids=()
}
cases=()
n=0
for delay in ${GRAVLOK_NETNS_DELAYS:-25 50 100}; do
  for loss in ${GRAVLOK_NETNS_LOSSES:-0 5 20}; do
    n=$((n + 1))
    cases+=("$n $delay $loss")
    make_pair $n $delay $loss || cannot "cannot make the namespaces here"
    [ $((n % at_once)) -ne 0 ] || finish_pairs
  done
done
finish_pairs

# Frames (1/35 s) by which the wall clock outran the game's own over the
# result screen (Escape to the menu's palette) and over the credits (the quit
# key to the end of the session), from a side's wall trace: "result/credits", or nothing.
timed() {
  awk '$3 == "key" && $4 == "1b" && !rw { rw = $1; rv = $2 }
       rw && !rd && $3 == "read" && $4 == "data/standard.pal" { rd = ($1 - rw) - ($2 - rv) }
       $3 == "key" && $4 == "0d" { cw = $1; cv = $2 }
       $3 == "exit" && rd != "" && cw { printf "%+.1f/%+.1f", rd * 35, (($1 - cw) - ($2 - cv)) * 35 }' "$1" 2>/dev/null
}
stalled() { sed -n 's/^Online: [0-9]* stalls, \([0-9.]*\) s stalled.*/\1/p' "$1"; }
stalls() { sed -n 's/^Online: \([0-9]*\) stalls, \([0-9.]*\) s stalled.*/\1 in \2 s/p' "$1"; }
# Wall seconds of play beyond the session's virtual ones.
behind() {
  local span
  span=$(tail -n 1 "$2" 2>/dev/null | cut -d' ' -f1)
  sed -n "s/^Online: .* stalled in \([0-9.]*\) s;.*/\1/p" "$1" | awk -v span="${span:-0}" '{ printf "%.2f", $1 - span }'
}
chosen() { sed -n 's/.*input delay \([0-9]*\) frames.*/\1/p' "$work/$1/host.err"; }
# Each delay's input delay without loss, which loss may raise by one frame at most.
declare -A lossless
for entry in "${cases[@]}"; do
  read -r n delay loss <<<"$entry"
  [ "$loss" -eq 0 ] && lossless[$delay]=$(chosen "$n")
done

failed=0
printf '%-8s %-5s %-6s %-7s %-13s %-13s %-11s %-23s %s\n' "rtt(ms)" loss delay status "host stalls" "guest stalls" \
  "behind(s)" "timed(frames) host guest" "traffic each way"
for entry in "${cases[@]}"; do
  read -r n delay loss <<<"$entry"
  dir=$work/$n
  traffic=$(sed -n 's/^Online: .*sent \(.*\)$/\1/p' "$dir/host.err")
  delay_chosen=$(chosen "$n")
  status="ok"
  if ! grep -q " exit 3$" "$dir/host.trace" 2>/dev/null || ! grep -q " exit 3$" "$dir/guest.trace" 2>/dev/null; then
    status="LOST"
    # A session may be lost only on a line worse than any the game is meant for.
    { [ "$loss" -le 20 ] || [ ! -s "$dir/host.trace" ]; } && failed=1
  elif ! cmp -s "$dir/host.trace" "$dir/guest.trace"; then
    status="DIFFER"
    failed=1
  else
    for side in host guest; do
      for figure in "$(stalled "$dir/$side.err")" "$(behind "$dir/$side.err" "$dir/$side.trace")"; do
        if awk -v f="${figure:-99}" -v b=$stall_bound 'BEGIN { exit !(f > b) }'; then status="SLOW"; failed=1; fi
      done
      # The screens that wait a fixed time take it online too.
      late=$timed_bound
      [ "$loss" -gt 5 ] && late=$lossy_timed_bound
      if ! timed "$dir/$side.wall" | awk -F/ -v b=$timed_bound -v late="$late" \
        'NF == 2 { ok = $1 <= late && $1 >= -b && $2 <= late && $2 >= -b } END { exit !ok }'; then
        status="TIMED"
        failed=1
      fi
    done
    if [ -n "${lossless[$delay]:-}" ] && [ "$delay_chosen" -gt $((lossless[$delay] + 1)) ]; then
      status="DELAY"
      failed=1
    fi
  fi
  printf '%-8s %-5s %-6s %-7s %-13s %-13s %-11s %-23s %s\n' $((2 * delay)) "$loss%" "${delay_chosen:-?}" "$status" \
    "$(stalls "$dir/host.err")" "$(stalls "$dir/guest.err")" \
    "$(behind "$dir/host.err" "$dir/host.trace")/$(behind "$dir/guest.err" "$dir/guest.trace")" \
    "$(timed "$dir/host.wall") $(timed "$dir/guest.wall")" "$traffic"
  if [ "$status" != ok ]; then tail -n 3 "$dir/host.err" "$dir/guest.err"; fi
done
exit $failed
