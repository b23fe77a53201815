#!/usr/bin/env bash
# Not a test (tools/bench wine runs it): 256 addresses through the wizard with a netsh that
# only logs, against address_floor (SUITE_ADDRESS_FLOOR), a program of ours that does only
# the same operating-system work per address, in SUITE_BENCH_ROUNDS rounds (3); prints the
# medians of both times and of their ratio. Then 48 netsh starts detached against 48 with a
# console each. Needs root, as the ipwizard scenarios do, whose set-up it shares.
#   addresses.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/../ipwizard/common.sh"
ipwizard_setup bench 1500 "$@"
# The double ends at once, without waiting for an answer.
unset DOUBLE_ANSWER
driver_seconds=1200
expected=()
for i in $(seq 0 255); do
  expected+=("netsh interface ip add address name=\"lan0\" addr=10.1.0.$i mask=255.255.0.0")
done
cp "${SUITE_ADDRESS_FLOOR:?}" "$(unix_path 'C:\address_floor.exe')"
floor_log=$(unix_path 'C:\floor.log')

# One run of the yardstick, logging to a file of its own (the wizard's log holds the
# wizard's commands only): its milliseconds in floor_ms.
floor_run() {
  local out
  : >"$floor_log"
  out=$(DOUBLE_LOG='C:\floor.log' scenario_wine 1200 'C:\address_floor.exe' lan0 10.1.0.0 256 255.255.0.0 |
    tr -d '\r') || fail "address_floor: $out"
  [ "$(tr -d '\r' <"$floor_log")" = "$(printf '%s\n' "${expected[@]}")" ] ||
    fail "address_floor ran other command lines than the wizard"
  floor_ms=$(sed -E 's/.* ([0-9]+) ms$/\1/' <<<"$out")
}

# One wizard from its start to its end, the run timed by the driver itself from its press of
# OK on the preview to its first sight of the completion page, so that neither its start-up,
# the wait for the preview nor its own pauses count: the milliseconds in wizard_ms.
wizard_run() {
  local preview_text clocks
  : >"$log"
  ipwizard_start
  steps <<STEPS
click IDC_NEXT
$adapter
choose-text IDC_ADAPTER_LIST lan0
click IDC_NEXT
$address
set IDC_START1 10
set IDC_START2 1
set IDC_START3 0
set IDC_START4 0
set IDC_COUNT 256
set IDC_MASK1 255
set IDC_MASK2 255
set IDC_MASK3 0
set IDC_MASK4 0
STEPS
  run_driver fill
  preview_text=$(preview add 256 lan0 10.1.0.0 10.1.0.255 255.255.0.0)
  steps <<STEPS
patience 1100
click IDC_NEXT
box IDOK $preview_text
clock
$completion
clock
STEPS
  run_driver pages
  mapfile -t clocks < <(tr -d '\r' <"$SCENARIO_DIR/driver-pages.log" | sed -n 's/^clock //p')
  [ "${#clocks[@]}" -eq 2 ] || fail "the driver did not print two clocks"
  wizard_ms=$((clocks[1] - clocks[0]))
  printf 'click IDC_NEXT\ngone\n' | steps
  run_driver close
  ipwizard_end
  ipwizard_check_commands "${expected[@]}"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Rounds of the yardstick and the wizard in turn, the yardstick first and last; each wizard
# run is compared with the mean of the yardstick's runs on either side of it, so that a
# machine that slows down or speeds up meanwhile does not tilt the ratio. The medians are
# printed.
rounds=${SUITE_BENCH_ROUNDS:-3}
floor_run
floors=("$floor_ms") wizards=() ratios=()
for ((round = 0; round < rounds; round++)); do
  wizard_run
  floor_run
  floors+=("$floor_ms")
  wizards+=("$wizard_ms")
  ratios+=("$(awk "BEGIN { printf \"%.3f\", 2 * $wizard_ms / (${floors[round]} + $floor_ms) }")")
done
echo "256 addresses, $rounds rounds: wizard $(median "${wizards[@]}") ms (from OK on the preview to the completion page; ${wizards[*]}), the same operating-system work alone $(median "${floors[@]}") ms (${floors[*]}), ratio $(median "${ratios[@]}") (${ratios[*]})"
# What a console of its own costs each netsh: 48 starts each way, alternated so that both
# meet the same machine.
detached_ms=0 console_ms=0
for _ in 1 2; do
  for how in '' console; do
    # shellcheck disable=SC2086 # the empty word is no argument
    out=$(scenario_wine 600 'C:\address_floor.exe' lan0 10.2.0.0 24 255.255.0.0 $how | tr -d '\r') ||
      fail "address_floor ${how:-detached}: $out"
    ms=$(sed -E 's/.* ([0-9]+) ms$/\1/' <<<"$out")
    if [ -z "$how" ]; then detached_ms=$((detached_ms + ms)); else console_ms=$((console_ms + ms)); fi
  done
done
echo "48 starts of netsh: detached ${detached_ms} ms, each with a hidden console ${console_ms} ms, ratio $(awk "BEGIN { printf \"%.2f\", $console_ms / $detached_ms }")"
