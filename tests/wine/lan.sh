# shellcheck shell=bash
# The network of the scenarios that change an adapter's addresses (tests/wine/ipwizard/ and
# tests/wine/ipctl/, and the address benchmarks): a network namespace of the scenario's own
# with two interfaces, and netsh as the recording double whose logged commands this side
# applies with ip addr before the double ends, so that the program's reads of the adapter
# after its run see them. Sourced after lib.sh by a script that runs with set -euo pipefail.
#
#   lan_namespace NAME SECONDS ARGS...
#                       outside the namespace: makes the namespace NAME-<pid>-1, runs the
#                       script ($0) again inside it with ARGS for at most SECONDS, always
#                       removes it and ends with the script's status; inside: makes the
#                       interfaces and returns. lan0 (interface index 11) holds 192.168.0.1/24;
#                       its veth peer lan1 (index 10) has no address and comes first in the
#                       adapter lists, which follow the interface order. A script that ends
#                       with lan_wine_fault is run once more from the start, in NAME-<pid>-2
#   lan_wine_fault WHAT ends the scenario for a fault of Wine's own, not of the program under
#                       test: a process Wine failed to start (under Wine 8 about one start in
#                       several thousand: the new process ends before it begins, "failed to
#                       map the shared user data", and its starter gets error 1359, "Internal
#                       error."). The first time the script is run once more; the second time
#                       it fails
#   lan_netsh           (once the scenario has begun) the recording double in place of
#                       C:\windows\system32\netsh.exe, waiting for this side's answer to each
#                       command; $log is its log, $answers the answers' file
#   answer_netsh SECONDS [HOLD_FILE]
#                       applies each command that netsh logs and then lets it end, SECONDS
#                       (0 or more) after it started; the first one waits for HOLD_FILE;
#                       the command for the address $refuse_address (when set) is not
#                       applied and ends with 1, its netsh writing the file $DOUBLE_SAY;
#                       the one for $hang_address (when set) is never answered, the one
#                       for $ignore_address ends with 0 and is not applied
#   mask_bits MASK      the number of leading one bits of a dotted mask
#   lan_session ADDRESS PORT FROM
#                       (once the scenario has begun, ADDRESS and FROM on the namespace's
#                       interfaces) an established TCP connection to a listener on
#                       ADDRESS:PORT from a client whose own end is bound to FROM, both held
#                       open until the scenario ends or $lan_session_pid is killed; returns
#                       once the connection is made

# The status of a script that met a fault of Wine's own.
LAN_WINE_FAULT=75

lan_namespace() {
  local name=$1 limit=$2 ns status attempt
  shift 2
  # Outside the namespace: make it, run this script again inside, and always remove it.
  if [ -z "${LAN_NETNS:-}" ]; then
    for attempt in 1 2; do
      ns=$name-$$-$attempt
      status=0
      ip netns add "$ns"
      LAN_NETNS=$ns LAN_ATTEMPT=$attempt timeout -k 10 "$limit" ip netns exec "$ns" "$0" "$@" || status=$?
      ip netns del "$ns" 2>/dev/null || true
      [ "$status" -eq "$LAN_WINE_FAULT" ] || break
    done
    exit "$status"
  fi
  ip link set lo up
  ip link add lan0 index 11 type veth peer name lan1 index 10
  ip link set lan0 up
  ip link set lan1 up
  ip addr add 192.168.0.1/24 dev lan0
}

lan_wine_fault() {
  [ "${LAN_ATTEMPT:-2}" = 1 ] || fail "$1 (a fault of Wine's own, the second time in a row)"
  echo "WINE FAULT: $1; the scenario runs once more from the start" >&2
  exit "$LAN_WINE_FAULT"
}

lan_netsh() {
  scenario_install_double 'C:\windows\system32\netsh.exe'
  export DOUBLE_LOG='C:\netsh.log' DOUBLE_ANSWER='C:\netsh.answer' DOUBLE_INFO='C:\netsh.info'
  log=$(unix_path "$DOUBLE_LOG")
  answers=$(unix_path "$DOUBLE_ANSWER")
  : >"$answers"
}

mask_bits() {
  local bits=0 octet octets
  IFS=. read -ra octets <<<"$1"
  for octet in "${octets[@]}"; do
    while [ "$octet" -gt 0 ]; do
      bits=$((bits + (octet >> 7)))
      octet=$(((octet << 1) & 255))
    done
  done
  echo "$bits"
}

answer_netsh() {
  local seconds=$1 hold=${2:-}
  (
    done=0
    while true; do
      while [ "$(line_count "$log")" -gt "$done" ]; do
        done=$((done + 1))
        [ "$seconds" = 0 ] || sleep "$seconds"
        if [ -n "$hold" ] && [ "$done" -eq 1 ]; then
          wait_for_file "$hold" 60 || true
        fi
        line=$(sed -n "${done}p" "$log" | tr -d '\r')
        name=$(sed -E 's/.*name="([^"]*)".*/\1/' <<<"$line")
        addr=$(sed -E 's/.* addr=([0-9.]+).*/\1/' <<<"$line")
        # A netsh that hangs: never answered.
        [ "$addr" != "${hang_address:-}" ] || continue
        # One that says it did its work and did nothing.
        if [ "$addr" = "${ignore_address:-}" ]; then
          echo 0 >>"$answers"
          continue
        fi
        if [ "$addr" = "${refuse_address:-}" ]; then
          echo 1 >>"$answers"
          continue
        fi
        if [[ $line == *" add address "* ]]; then
          mask=$(sed -E 's/.* mask=([0-9.]+).*/\1/' <<<"$line")
          prefix=$(mask_bits "$mask")
          ip addr add "$addr/$prefix" dev "$name" || true
        else
          # netsh deletes an address whatever its prefix length: the one it has here.
          prefix=$(ip -4 -o addr show dev "$name" | awk -v a="$addr" '{ split($4, p, "/"); if (p[1] == a) print p[2] }' |
            head -n 1)
          ip addr del "$addr/${prefix:-32}" dev "$name" || true
        fi
        echo 0 >>"$answers"
      done
      sleep 0.1
    done
  ) &
  scenario_helper $!
}

lan_session() {
  local ready=$SCENARIO_DIR/session-$1-$2.ready
  python3 - "$1" "$2" "$3" "$ready" <<'PY' &
import socket, sys, time
address, port, source, ready = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind((address, port))
listener.listen(1)
client = socket.socket()
client.bind((source, 0))
client.connect((address, port))
server_end, _ = listener.accept()
with open(ready, "w") as made:
    made.write("connected\n")
while True:
    time.sleep(60)
PY
  lan_session_pid=$!
  scenario_helper "$lan_session_pid"
  wait_for_file "$ready" 30 || fail "the connection to $1:$2 from $3 was not made"
}
