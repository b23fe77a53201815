#!/usr/bin/env bash
# netsh refuses the second of two addresses with its message and exit code 1: after the run
# the wizard tells which address and with netsh's own words, in one warning box, then the
# completion page lists what the adapter really has.
#   refuse.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup refuse 280 "$@"
export DOUBLE_SAY='C:\netsh.say'
printf '\r\nThe object already exists.\r\n\r\n' >"$(unix_path "$DOUBLE_SAY")"
refuse_address=10.0.0.2
answer_netsh 0
expected=(
  'netsh interface ip add address name="lan0" addr=10.0.0.1 mask=255.0.0.0'
  'netsh interface ip add address name="lan0" addr=10.0.0.2 mask=255.0.0.0')
summary="netsh reported a failure for 1 of 2 IP addresses:\r\n10.0.0.2: The object already exists.\r\n\r\nThe next screen lists the adapter's IP addresses as they are now."
ipwizard_start

steps <<STEPS
$to_lan0
keys Tab space
$address
$(run_fields 2)
mouse IDC_NEXT
seebox $(preview add 2 lan0 10.0.0.1 10.0.0.2 255.0.0.0)
shot 3-preview
keys Return
seebox $summary
shot 4-refusal
keys Return
$(completion_closed 1)
STEPS
ipwizard_finish "${expected[@]}"
echo "ipwizard.$scenario passed; screenshots in $shots"
