#!/usr/bin/env bash
# The wizard's road as a user takes it: welcome (centred, then dragged by its caption: the
# next page opens where it was left; Next clicked), adapter (chosen with the arrow keys, Tab,
# Space), address (octets typed padded with zeros, Tab between fields, ADD and REMOVE by the
# arrow keys, Tab past the option for added addresses left unchecked, Space on Change, the
# notice answered with Return: three addresses added),
# completion (Esc does nothing; Tab past "Undo this change"; Space on Close); the exact command
# lines in order; a second wizard started meanwhile ends at once with 0.
#   road.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup road 280 "$@"
answer_netsh 0
expected=(
  'netsh interface ip add address name="lan0" addr=192.168.0.10 mask=255.255.255.0'
  'netsh interface ip add address name="lan0" addr=192.168.0.11 mask=255.255.255.0'
  'netsh interface ip add address name="lan0" addr=192.168.0.12 mask=255.255.255.0')
ipwizard_start

steps <<STEPS
drag 100 80
mouse IDC_NEXT
$adapter
at 100 80
focus IDC_ADAPTER_LIST
expect IDC_ADAPTER_LIST lan1
keys Down
expect IDC_ADAPTER_LIST lan0
shot 2-adapter
keys Tab
focus IDC_NEXT
keys space
$address
expect IDC_ADDRESS_LISTING 192.168.0.1\r\n
focus IDC_START1
# 192.168.0.10, three addresses, mask 255.255.255.0, typed by someone who pads octets with
# zeros: three digits move on to the next field by themselves, fewer need Tab.
type 192168000
keys Tab
type 010
keys Tab
type 003
keys Tab
type 255255255000
expect IDC_START1 192
expect IDC_START2 168
expect IDC_START3 0
expect IDC_START4 10
expect IDC_COUNT 3
expect IDC_MASK1 255
expect IDC_MASK2 255
expect IDC_MASK3 255
expect IDC_MASK4 0
focus IDC_MASK4
shot 3-address
# The operation: Tab into the radio group on ADD, REMOVE with Down, ADD again with Up.
keys Tab
focus IDC_ADD
checked IDC_ADD 1
keys Down
checked IDC_REMOVE 1
checked IDC_ADD 0
keys Up
checked IDC_ADD 1
checked IDC_REMOVE 0
keys Tab
focus IDC_SKIP_AS_SOURCE
checked IDC_SKIP_AS_SOURCE 0
keys Tab
focus IDC_NEXT
keys space
seebox $(preview add 3 lan0 192.168.0.10 192.168.0.12 255.255.255.0)
shot 4-preview
keys Return
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n192.168.0.10\r\n192.168.0.11\r\n192.168.0.12\r\n
shot 5-completion
# No Cancel here: Esc does nothing, and the page stays until Close.
focus IDC_NEXT
keys Escape
$(did_nothing IDC_RESULT_LISTING)
$completion
# From the listing Tab goes on to "Undo this change", there for the run just recorded, and
# back to Close.
keys Tab
focus IDC_UNDO
enabled IDC_UNDO 1
keys Tab
focus IDC_NEXT
keys space
gone
STEPS
ipwizard_finish "${expected[@]}"
echo "ipwizard.$scenario passed; screenshots in $shots"
