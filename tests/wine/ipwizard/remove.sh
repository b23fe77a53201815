#!/usr/bin/env bash
# Two addresses removed with the mask fields left empty: a slip mended with BackSpace, REMOVE
# by the arrow keys, Back and Next, the kept texts typed over (the first field and each one
# entered by the automatic move have their text selected); Alt+F4 on the completion page
# ends the wizard as Close does.
#   remove.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup remove 280 "$@"
answer_netsh 0
ip addr add 192.168.0.20/24 dev lan0
ip addr add 192.168.0.21/24 dev lan0
expected=(
  'netsh interface ip delete address name="lan0" addr=192.168.0.20'
  'netsh interface ip delete address name="lan0" addr=192.168.0.21')
ipwizard_start

steps <<STEPS
$to_lan0
mouse IDC_NEXT
$address
expect IDC_ADDRESS_LISTING 192.168.0.1\r\n192.168.0.20\r\n192.168.0.21\r\n
focus IDC_START1
# A first try: 10.0.0.20 with a slip (21) mended by BackSpace, two addresses, REMOVE chosen
# with Down from ADD after Tab through the empty mask fields.
type 10
keys Tab
type 0
keys Tab
type 0
keys Tab
type 21
keys BackSpace
type 0
keys Tab
type 2
keys Tab Tab Tab Tab Tab
focus IDC_ADD
keys Down
checked IDC_REMOVE 1
expect IDC_START1 10
expect IDC_START2 0
expect IDC_START3 0
expect IDC_START4 20
expect IDC_COUNT 2
shot 3-first-try
# Back and on again: the texts and REMOVE are kept.
mouse IDC_BACK
$adapter
focus IDC_ADAPTER_LIST
expect IDC_ADAPTER_LIST lan0
keys Tab space
$address
focus IDC_START1
expect IDC_START1 10
expect IDC_START4 20
expect IDC_COUNT 2
checked IDC_REMOVE 1
# Typed over: the page is entered with the first field's text selected, and each field after
# it by the automatic move with its text selected, so typing replaces what they hold.
type 192168
focus IDC_START3
type 0
keys Tab
type 020
expect IDC_START1 192
expect IDC_START2 168
expect IDC_START3 0
expect IDC_START4 20
expect IDC_COUNT 2
expect IDC_MASK1
shot 4-address
# The preview names what will go; Esc takes the way back: the page as it was, nothing run.
mouse IDC_NEXT
seebox $(preview remove 2 lan0 192.168.0.20 192.168.0.21)
shot 4-preview
keys Escape
nobox
$address
expect IDC_START1 192
expect IDC_START4 20
expect IDC_COUNT 2
checked IDC_REMOVE 1
mouse IDC_NEXT
seebox $(preview remove 2 lan0 192.168.0.20 192.168.0.21)
boxmouse IDOK
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n
shot 5-completion
# Alt+F4 here ends the wizard as Close does.
keys alt+F4
gone
STEPS
ipwizard_finish "${expected[@]}"
echo "ipwizard.$scenario passed; screenshots in $shots"
