#!/usr/bin/env bash
# An address and a mask typed as people write them, with dots: the address with the main
# keyboard's dot (xdotool type), the mask with the keypad's decimal key (NumLock on). A dot
# right after the automatic move of three digits is taken silently; one after fewer digits
# moves on to the next field. The exact command lines in order.
#   dots.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup dots 240 "$@"
answer_netsh 0
expected=(
  'netsh interface ip add address name="lan0" addr=192.168.0.10 mask=255.255.0.0'
  'netsh interface ip add address name="lan0" addr=192.168.0.11 mask=255.255.0.0'
  'netsh interface ip add address name="lan0" addr=192.168.0.12 mask=255.255.0.0')
# The keypad sends its digits and its decimal key with NumLock on; without it the decimal
# key is Delete.
xdotool key Num_Lock
ipwizard_start

steps <<STEPS
$to_lan0
keys Tab space
$address
focus IDC_START1
type 192.168.0.10
expect IDC_START1 192
expect IDC_START2 168
expect IDC_START3 0
expect IDC_START4 10
focus IDC_START4
keys Tab
focus IDC_COUNT
type 3
keys Tab
focus IDC_MASK1
type 255
keys KP_Decimal
type 255
keys KP_Decimal
type 0
keys KP_Decimal
type 0
expect IDC_MASK1 255
expect IDC_MASK2 255
expect IDC_MASK3 0
expect IDC_MASK4 0
focus IDC_MASK4
nobox
shot 3-address
keys Tab
focus IDC_ADD
keys Tab
focus IDC_SKIP_AS_SOURCE
checked IDC_SKIP_AS_SOURCE 0
keys Tab
focus IDC_NEXT
keys space
seebox $(preview add 3 lan0 192.168.0.10 192.168.0.12 255.255.0.0)
keys Return
$completion
focus IDC_NEXT
keys space
gone
STEPS
ipwizard_finish "${expected[@]}"
echo "ipwizard.$scenario passed; screenshots in $shots"
