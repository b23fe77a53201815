#!/usr/bin/env bash
# Enter held down on Change, with the X server's auto-repeat on, presses Change once: the
# notice it brings is not closed by the repeats and no netsh starts. Enter held down again on
# the notice closes it with its first press; the repeats that follow, while the run goes on
# with the focus on Cancel, neither press Cancel nor answer a stop question: all five
# addresses are handed to netsh and the completion page follows.
#   heldkey.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup heldkey 280 "$@"
# Each netsh lasts 300 ms, so that the second hold (1.2 s) falls within the run.
answer_netsh 0.3
expected=()
for i in 1 2 3 4 5; do
  expected+=("netsh interface ip add address name=\"lan0\" addr=10.0.0.$i mask=255.0.0.0")
done
ipwizard_start

# Set-up by messages; then the keyboard: from the first field back to Change, and Enter held.
steps <<STEPS
$to_lan0
keys Tab space
$address
$(run_fields 5)
mouse IDC_START1
keys shift+Tab shift+Tab shift+Tab shift+Tab
focus IDC_NEXT
hold Return 1200
seebox $(preview add 5 lan0 10.0.0.1 10.0.0.5 255.0.0.0)
shot 4-preview-after-held-enter
STEPS
run_driver held-on-change
[ "$(line_count "$log")" -eq 0 ] || fail "netsh started before the notice was closed"

steps <<STEPS
seebox $(preview add 5 lan0 10.0.0.1 10.0.0.5 255.0.0.0)
hold Return 1200
$(completion_closed 5)
STEPS
ipwizard_finish "${expected[@]}"
echo "ipwizard.$scenario passed; screenshots in $shots"
