#!/usr/bin/env bash
# A netsh that never ends (the double is not answered for the second address): the page
# answers all along; after two minutes the wizard ends that netsh, starts no further address
# and says so in the box after the run; the person presses Enter on it, sees the completion
# page and closes the wizard with the keyboard.
#   hung.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup hung 380 "$@"
# The double waits far longer than the wizard does.
export DOUBLE_ANSWER_SECONDS=600
hang_address=10.0.0.2
answer_netsh 0
expected=()
for i in 1 2; do
  expected+=("netsh interface ip add address name=\"lan0\" addr=10.0.0.$i mask=255.0.0.0")
done
driver_seconds=260
ipwizard_start
started=$(date +%s)

steps_to_run
cat >>"$script" <<STEPS
expect IDC_RUN_STATUS Adding 10.0.0.2 (2 of 4)
shot 4-hung
patience 180
seebox The change was stopped after 2 of 4 IP addresses.\r\n\r\nnetsh reported a failure for 1 of 2 IP addresses:\r\n10.0.0.2: netsh did not finish within 2 minutes and was ended.\r\n\r\nThe next screen lists the adapter's IP addresses as they are now.
shot 4-ended
patience 30
keys Return
$(completion_closed 1)
STEPS
ipwizard_finish "${expected[@]}"
waited=$(($(date +%s) - started))
[ "$waited" -ge 120 ] || fail "the wizard gave up on netsh after $waited s"
echo "ipwizard.$scenario passed; screenshots in $shots"
