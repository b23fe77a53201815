#!/usr/bin/env bash
# ipctl's runs on lan0, as a fleet tool makes them with its output redirected: a check
# before anything is there (1: every address would be added); 64 addresses added, one netsh
# each with the exact command line, all found on lan0 (0); the same command again starts no
# netsh (0: all already there); the check then says the adapter is as asked (0); a run in
# which netsh refuses one address with its own words (2: the JSON document names that address
# "refused" with netsh's text and exit code, the others "added"; the lines on standard error
# say the same); the 64 removed again, each by its own netsh (0). The English texts of each
# run are checked whole.
#   run.sh IPCTL_EXE EXIT_CODE_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipctl/common.sh
source "$here/common.sh"
ipctl_setup run 240 "$@"
export DOUBLE_SAY='C:\netsh.say'
printf '\r\nThe object already exists.\r\n\r\n' >"$(unix_path "$DOUBLE_SAY")"
refuse_address=10.0.1.3
answer_netsh 0

run=(--adapter lan0 --start 10.0.0.1/24 --count 64)
added=$(address_run 10.0.0.1 64 | sed "s/$/ added/")
commands=$(address_run 10.0.0.1 64 | sed 's/.*/netsh interface ip add address name="lan0" addr=& mask=255.255.255.0/')

run_ipctl check-before add "${run[@]}" --check
expect_run check-before 1
expect_text "the check before the run" "$(address_run 10.0.0.1 64 | sed 's/$/ would be added/')
\"lan0\" is not as asked: 64 of the 64 addresses would be added." "$out"
expect_no_netsh check-before

run_ipctl add add "${run[@]}"
expect_run add 0
expect_text "the run's lines" "$added
Done: 64 addresses added to \"lan0\", 0 already there." "$out"
expect_text "the run's standard error" "" "$err"
expect_text "netsh's command lines" "$commands" "$(netsh_commands)"
! grep -q 'console=1' "$(unix_path "$DOUBLE_INFO")" || fail "netsh ran with a console"
expect_text "lan0 after the run" "$(printf '%s\n' 10.0.0.{1..64}/24 192.168.0.1/24 | sort -V)" "$(lan0_addresses)"
netsh_counted

run_ipctl again add "${run[@]}"
expect_run again 0
expect_text "the second run's lines" "Done: 0 addresses added to \"lan0\", 64 already there." "$out"
expect_no_netsh again

run_ipctl check-after add "${run[@]}" --check
expect_run check-after 0
expect_text "the check after the run" "\"lan0\" is as asked: all 64 addresses are there." "$out"
expect_no_netsh check-after

run_ipctl refused add --adapter lan0 --start 10.0.1.1 --count 4 --mask 255.255.255.0 --json
expect_run refused 2
json_check refused '
assert doc["operation"] == "add" and doc["exitCode"] == 2, "operation or exit code"
assert doc["adapter"]["name"] == "lan0", "adapter %r" % doc["adapter"]
assert doc["start"] == "10.0.1.1" and doc["count"] == 4 and doc["mask"] == "255.255.255.0", "run"
outcomes = {a["address"]: a["outcome"] for a in doc["addresses"]}
assert outcomes == {"10.0.1.1": "added", "10.0.1.2": "added", "10.0.1.3": "refused", "10.0.1.4": "added"}, outcomes
refused = doc["addresses"][2]["netsh"]
assert refused["started"] and not refused["ended"] and refused["exitCode"] == 1, refused
assert refused["message"] == "The object already exists.", refused
assert all("netsh" not in a for a in doc["addresses"] if a["outcome"] != "refused"), "netsh of an added address"
assert doc["readBack"] == "checked" and not doc["stopped"], "read-back or stop"
'
expect_text "the refusal's standard error" "10.0.1.3: refused by netsh: The object already exists." "$err"
expect_text "netsh's command lines of the refusal" "$(address_run 10.0.1.1 4 |
  sed 's/.*/netsh interface ip add address name="lan0" addr=& mask=255.255.255.0/')" "$(netsh_commands | tail -n +65)"
netsh_counted

run_ipctl remove remove --adapter lan0 --start 10.0.0.1 --count 64
expect_run remove 0
expect_text "the removal's lines" "$(address_run 10.0.0.1 64 | sed 's/$/ removed/')
Done: 64 addresses removed from \"lan0\", 0 already absent." "$out"
expect_text "netsh's command lines of the removal" \
  "$(address_run 10.0.0.1 64 | sed 's/.*/netsh interface ip delete address name="lan0" addr=&/')" \
  "$(netsh_commands | tail -n +$((netsh_seen + 1)))"
expect_text "lan0 after the removal" "$(printf '%s\n' 10.0.1.1/24 10.0.1.2/24 10.0.1.4/24 192.168.0.1/24 | sort -V)" \
  "$(lan0_addresses)"
echo "ipctl.$scenario passed"
