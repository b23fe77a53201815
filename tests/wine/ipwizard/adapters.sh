#!/usr/bin/env bash
# Many adapters, and the wanted one named outside the ANSI code page: 16 adapters come before
# it in the list, and its name is Japanese, which the prefix's code page (1252) cannot hold.
# The person goes down the list to it with the arrow keys (End, then Up past its peer), adds
# two addresses, and every command names it; the completion page lists them and is closed
# with a click on Close.
#   adapters.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup adapters 280 "$@"
answer_netsh 0
# After lan1 and lan0, seven more pairs: 16 adapters in interface order before the wanted
# one, and its peer after it.
for i in 0 1 2 3 4 5 6; do
  ip link add "more${i}a" index $((20 + 2 * i)) type veth peer name "more${i}b" index $((21 + 2 * i))
  ip link set "more${i}a" up
  ip link set "more${i}b" up
done
wanted=ネット0
ip link add "$wanted" index 40 type veth peer name peer0 index 41
ip link set "$wanted" up
ip link set peer0 up
ip addr add 192.168.5.1/24 dev "$wanted"
expected=(
  "netsh interface ip add address name=\"$wanted\" addr=192.168.5.10 mask=255.255.255.0"
  "netsh interface ip add address name=\"$wanted\" addr=192.168.5.11 mask=255.255.255.0")
ipwizard_start

steps <<STEPS
keys space
$adapter
focus IDC_ADAPTER_LIST
expect IDC_ADAPTER_LIST lan1
keys End
expect IDC_ADAPTER_LIST peer0
keys Up
expect IDC_ADAPTER_LIST $wanted
shot 2-adapter
keys Tab space
$address
expect IDC_ADDRESS_LISTING 192.168.5.1\r\n
focus IDC_START1
type 192168005
keys Tab
type 010
keys Tab
type 002
keys Tab
type 255255255000
expect IDC_START3 5
expect IDC_START4 10
expect IDC_COUNT 2
expect IDC_MASK4 0
mouse IDC_NEXT
seebox $(preview add 2 "$wanted" 192.168.5.10 192.168.5.11 255.255.255.0)
keys Return
$completion
expect IDC_RESULT_LISTING 192.168.5.1\r\n192.168.5.10\r\n192.168.5.11\r\n
shot 3-completion
mouse IDC_NEXT
gone
STEPS
ipwizard_finish "${expected[@]}"
echo "ipwizard.$scenario passed; screenshots in $shots"
