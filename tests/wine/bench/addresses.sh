#!/usr/bin/env bash
# Not a test (tools/bench wine runs it): 256 addresses through the wizard with a netsh that
# only logs, against address_floor (SUITE_ADDRESS_FLOOR), a program of ours that does only
# the same operating-system work per address; prints both times and their ratio. Needs root,
# as the ipwizard scenarios do, whose set-up it shares.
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
# The yardstick runs before and after the wizard, and the wizard is compared with the mean of
# the two, so that a machine that slows down or speeds up meanwhile does not tilt the ratio.
# The first run logs elsewhere: the wizard's log must hold its own commands only.
cp "${SUITE_ADDRESS_FLOOR:?}" "$(unix_path 'C:\address_floor.exe')"
floor_before=$(DOUBLE_LOG='C:\floor.log' scenario_wine 1200 'C:\address_floor.exe' lan0 10.1.0.0 256 255.255.0.0 |
  tr -d '\r') || fail "address_floor: $floor_before"
[ "$(tr -d '\r' <"$(unix_path 'C:\floor.log')")" = "$(printf '%s\n' "${expected[@]}")" ] ||
  fail "address_floor ran other command lines than the wizard will"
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
# Timed by the driver itself, from OK on the preview to the completion page, so that neither
# its start-up nor the wait for the preview counts.
preview_text=$(preview add 256 lan0 10.1.0.0 10.1.0.255 255.255.0.0)
steps <<STEPS
patience 1100
click IDC_NEXT
seebox $preview_text
clock
box IDOK $preview_text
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
floor=$(scenario_wine 1200 'C:\address_floor.exe' lan0 10.1.0.0 256 255.255.0.0 | tr -d '\r') ||
  fail "address_floor: $floor"
[ "$(wc -l <"$log")" -eq 512 ] || fail "address_floor ran $(($(wc -l <"$log") - 256)) commands, not 256"
[ "$(tr -d '\r' <"$log" | tail -256)" = "$(printf '%s\n' "${expected[@]}")" ] ||
  fail "address_floor ran other command lines than the wizard"
floor_ms=$((($(sed -E 's/.* ([0-9]+) ms$/\1/' <<<"$floor_before") + $(sed -E 's/.* ([0-9]+) ms$/\1/' <<<"$floor")) / 2))
echo "256 addresses: wizard ${wizard_ms} ms (from OK on the preview to the completion page), the same operating-system work alone ${floor_ms} ms (the mean of a run before and one after: ${floor_before##* addresses } and ${floor##* addresses }), ratio $(awk "BEGIN { printf \"%.2f\", $wizard_ms / $floor_ms }")"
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
