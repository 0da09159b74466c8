# Sourced by the tests and benchmarks that play between network namespaces.
# make_wire N DELAY LOSS DIR makes namespaces glh$tag-N (10.77.N.1) and
# glg$tag-N (10.77.N.2) with a wire between them of DELAY ms each way, losing
# LOSS per cent of the UDP packets each side receives; DIR keeps the wire's
# sockets and logs. Every namespace made is added to the array `spaces`,
# which the caller removes at its end (see netns_cleanup); `tag` names the caller's run.

netns_cleanup() {
  for space in "${spaces[@]}"; do
    ip netns pids "$space" 2>/dev/null | xargs -r kill 2>/dev/null
    ip netns del "$space" 2>/dev/null
  done
}

make_wire() {
  local n=$1 delay=$2 loss=$3 dir=$4
  local h=glh$tag-$n g=glg$tag-$n w=glw$tag-$n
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
}
