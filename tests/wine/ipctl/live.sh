#!/usr/bin/env bash
# ipctl on a live server: 192.168.0.5 on lan0 carries a remote desktop session (a listener on
# its port 3389 and a client connected to it from 192.168.0.1). Its removal is refused with
# exit code 3 before any netsh, naming the session on standard error and in the JSON document;
# with --allow-disconnect it runs, one netsh, and still names the session. Then, with a default
# route through 192.168.0.254, a check of an addition of 192.168.0.253 names it as the address
# the computer's outgoing connections through the gateway will use (Wine answers GetBestRoute2
# with ERROR_NOT_SUPPORTED: the platform's rule, the longest match with the gateway).
#   live.sh IPCTL_EXE EXIT_CODE_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipctl/common.sh
source "$here/common.sh"
ipctl_setup live 200 "$@"
answer_netsh 0

ip addr add 192.168.0.5/24 dev lan0
# The server's end on 192.168.0.5:3389, the client's bound to 192.168.0.1; both held open
# until the scenario ends.
lan_session 192.168.0.5 3389 192.168.0.1

removal=(remove --adapter lan0 --start 192.168.0.5 --count 1)
run_ipctl refused "${removal[@]}"
expect_run refused 3
expect_text "the refusal's standard error" "192.168.0.5 carries an open connection: a remote desktop session.
Nothing was changed: removing the addresses would cut these connections. Give --allow-disconnect to remove them anyway." "$err"
expect_text "the refusal's standard output" "" "$out"
expect_no_netsh refused

run_ipctl refused-json "${removal[@]}" --json
expect_run refused-json 3
json_check refused-json '
assert doc["exitCode"] == 3 and doc["disconnect"] == "refused", (doc["exitCode"], doc["disconnect"])
c = doc["connections"]
assert c["checked"] and c["count"] == 1 and c["kinds"] == ["remote-desktop"], c
assert c["addresses"] == [{"address": "192.168.0.5", "count": 1, "kinds": ["remote-desktop"]}], c
assert doc["addresses"] == [{"address": "192.168.0.5", "outcome": "not-run"}], doc["addresses"]
'
expect_no_netsh refused-json
expect_text "lan0 after the refusals" "192.168.0.1/24
192.168.0.5/24" "$(lan0_addresses)"

run_ipctl allowed "${removal[@]}" --allow-disconnect
expect_run allowed 0
expect_text "the allowed removal's lines" "192.168.0.5 carries an open connection: a remote desktop session.
--allow-disconnect: the removal went on, and the connections on the addresses it removed were cut.
192.168.0.5 removed
Done: 1 addresses removed from \"lan0\", 0 already absent." "$out"
expect_text "the allowed removal's standard error" "" "$err"
expect_text "netsh's command line" 'netsh interface ip delete address name="lan0" addr=192.168.0.5' "$(netsh_commands)"
expect_text "lan0 after the removal" "192.168.0.1/24" "$(lan0_addresses)"
netsh_counted

ip route add default via 192.168.0.254 dev lan0
run_ipctl outgoing add --adapter lan0 --start 192.168.0.253 --count 1 --mask 24 --check --json
expect_run outgoing 1
json_check outgoing '
o = doc["outgoingAddress"]
assert o is not None, "no outgoing address"
assert o["gateway"] == "192.168.0.254" and o["before"] == ["192.168.0.1"], o
assert o["predicted"] == {"move": "will", "addresses": ["192.168.0.253"]}, o
assert o["after"] is None and o["changed"] is None and o["fromSystem"] is False, o
'
expect_no_netsh outgoing
run_ipctl outgoing-lines add --adapter lan0 --start 192.168.0.253 --count 1 --mask 24 --check
expect_run outgoing-lines 1
[[ $out == "This computer's outgoing connections through gateway 192.168.0.254 will use 192.168.0.253 instead of 192.168.0.1."* ]] ||
  fail "the check's lines do not name the new outgoing address: $out"
echo "ipctl.$scenario passed"
