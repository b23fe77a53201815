#!/usr/bin/env bash
# What ipctl refuses before it changes anything, and how it finds its adapter:
# - command lines it must refuse (a table): exit code 87, the reason and the usage hint on
#   standard error, nothing on standard output, no netsh; with --json the refusal is a JSON
#   document on standard output as well;
# - an adapter that is not there, and --default-route while no adapter carries a default
#   route: exit code 1168, seen whole through the exit-code probe, with the reason, no netsh;
# - --default-route with two default routes, lan1's first in the interface order and added
#   first, lan0's of the lower metric: lan0 is shown (show --json) and changed; once lan0's
#   metric is the higher one, lan1 is shown.
#   arguments.sh IPCTL_EXE EXIT_CODE_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipctl/common.sh
source "$here/common.sh"
ipctl_setup arguments 200 "$@"
answer_netsh 0
hint='Type "ipctl --help" for the usage.'

# refused MESSAGE ARGS...: ipctl ARGS is refused with MESSAGE.
case_number=0
refused() {
  local message=$1 step
  shift
  case_number=$((case_number + 1))
  step=refused-$case_number
  run_ipctl "$step" "$@"
  expect_run "$step ($*)" 87
  expect_text "$step ($*): standard error" "$message
$hint" "$err"
  [ ! -s "$SCENARIO_DIR/$step.out" ] || fail "$step ($*) wrote on standard output: $out"
  expect_no_netsh "$step ($*)"
}
run=(--start 10.0.0.1 --count 4 --mask 24)
refused '"0" is not a count from 1 to 256.' add --adapter lan0 --start 10.0.0.1 --count 0 --mask 24
refused '"257" is not a count from 1 to 256.' add --adapter lan0 --start 10.0.0.1 --count 257 --mask 24
refused 'A run of 2 addresses from 255.255.255.255 would pass 255.255.255.255.' \
  add --adapter lan0 --start 255.255.255.255 --count 2 --mask 24
refused '"255.0.255.0" is not a subnet mask: give a mask such as 255.255.255.0 or a prefix length from 1 to 32.' \
  add --adapter lan0 --start 10.0.0.1 --count 4 --mask 255.0.255.0
refused 'Give either --adapter NAME or --default-route, one of them.' add --adapter lan0 --default-route "${run[@]}"
refused 'Give either --adapter NAME or --default-route, one of them.' add "${run[@]}"
refused '"--colour" is not an option of add.' add --adapter lan0 "${run[@]}" --colour blue
refused '"--count" is not an option of show.' show --adapter lan0 --count 4
refused 'The adapter name "lan"0" cannot be given to netsh: it holds a double quote or ends with a backslash.' \
  add --adapter 'lan"0' "${run[@]}"
refused 'The adapter name "lan0\" cannot be given to netsh: it holds a double quote or ends with a backslash.' \
  remove --adapter "lan0\\" --start 10.0.0.1 --count 4

run_ipctl refused-json add --adapter lan0 --start 10.0.0.1 --count 0 --mask 24 --json
expect_run refused-json 87
json_check refused-json '
assert doc == {"operation": "add", "exitCode": 87, "error": "\"0\" is not a count from 1 to 256."}, doc
'
expect_text "the JSON refusal's standard error" "\"0\" is not a count from 1 to 256.
$hint" "$err"
expect_no_netsh refused-json

run_ipctl_whole unknown add --adapter lan9 "${run[@]}"
expect_run unknown 1168
expect_text "an unknown adapter: standard error" 'No IPv4 adapter is named "lan9".' "$err"
expect_text "an unknown adapter: standard output" "" "$out"
expect_no_netsh unknown

run_ipctl_whole no-route add --default-route "${run[@]}"
expect_run no-route 1168
expect_text "no default route: standard error" 'No adapter carries an IPv4 default route.' "$err"
expect_no_netsh no-route

# Two default routes: lan1's comes first in every order but the metric's.
ip addr add 192.168.1.1/24 dev lan1
ip route add default via 192.168.1.254 dev lan1 metric 200
ip route add default via 192.168.0.254 dev lan0 metric 100
run_ipctl show-route show --default-route --json
expect_run show-route 0
json_check show-route '
assert doc["operation"] == "show" and doc["exitCode"] == 0, "operation or exit code"
assert doc["adapter"] == {"name": "lan0", "description": "lan0"}, doc["adapter"]
assert doc["connected"] is True, "not connected"
assert doc["addresses"] == [{"address": "192.168.0.1", "prefixLength": 24, "mask": "255.255.255.0",
                             "state": "preferred", "skipAsSource": False}], doc["addresses"]
'
run_ipctl add-route add --default-route --start 10.0.2.1 --count 2 --mask 255.255.255.0
expect_run add-route 0
expect_text "the run on the default route's adapter" '10.0.2.1 added
10.0.2.2 added
Done: 2 addresses added to "lan0", 0 already there.' "$out"
expect_text "netsh's command lines on the default route's adapter" \
  'netsh interface ip add address name="lan0" addr=10.0.2.1 mask=255.255.255.0
netsh interface ip add address name="lan0" addr=10.0.2.2 mask=255.255.255.0' "$(netsh_commands)"
ip route del default via 192.168.0.254 dev lan0 metric 100
ip route add default via 192.168.0.254 dev lan0 metric 300
run_ipctl show-lan1 show --default-route
expect_run show-lan1 0
expect_text "show on the default route of the lowest metric" 'IPv4 addresses of "lan1" (lan1):
  192.168.1.1/24      preferred' "$out"
echo "ipctl.$scenario passed"
