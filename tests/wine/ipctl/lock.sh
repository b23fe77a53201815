#!/usr/bin/env bash
# The machine's one address run at a time, between the wizard and ipctl: while a wizard's run
# of four addresses is under way on lan0 (its first netsh held until this side lets it end),
# - ipctl add --wait 0 ends at once with 1618, seen whole through the exit-code probe, says
#   why on standard error and starts no netsh;
# - ipctl add --check, which changes nothing, answers at once (1: the addresses would be
#   added);
# - ipctl add --wait 60 waits: no netsh of its own while the wizard's run goes on; once the
#   wizard's run has ended it makes its own (0), every one of its netsh after the wizard's.
#   lock.sh IPCTL_EXE EXIT_CODE_EXE WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipctl/common.sh
source "$here/common.sh"
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/../ipwizard/common.sh"
ipctl_setup lock 240 "$@"
ipwizard_prepare "${3:-}" "${4:-}"
release=$SCENARIO_DIR/release
answer_netsh 0 "$release"
run=(add --adapter lan0 --start 10.0.3.1/24 --count 2)
expected=()
for i in 1 2 3 4; do
  expected+=("netsh interface ip add address name=\"lan0\" addr=10.0.0.$i mask=255.0.0.0")
done
expected+=('netsh interface ip add address name="lan0" addr=10.0.3.1 mask=255.255.255.0'
  'netsh interface ip add address name="lan0" addr=10.0.3.2 mask=255.255.255.0')
ipwizard_start

steps <<STEPS
$to_lan0
keys Tab space
$(run_begun)
STEPS
run_driver running
wait_for_lines "$log" 1 30 || fail "the wizard's run started no netsh"
netsh_counted

run_ipctl_whole busy "${run[@]}" --wait 0
expect_run busy 1618
expect_text "the busy run's standard error" \
  "Another change of IP addresses is under way on this computer; it had not ended after a wait of 0 s. Nothing was changed." \
  "$err"
expect_text "the busy run's standard output" "" "$out"
expect_no_netsh busy

run_ipctl check "${run[@]}" --check
expect_run check 1
expect_text "the check during the wizard's run" '10.0.3.1 would be added
10.0.3.2 would be added
"lan0" is not as asked: 2 of the 2 addresses would be added.' "$out"
expect_no_netsh check

# A run that waits for the wizard's: its status in a file once it has ended.
(
  run_ipctl waiting "${run[@]}" --wait 60
  echo "$status" >"$SCENARIO_DIR/waiting.status"
) &
waiting=$!
sleep 3
kill -0 "$waiting" 2>/dev/null || fail "ipctl did not wait for the wizard's run: $(cat "$SCENARIO_DIR/waiting.err")"
expect_no_netsh waiting

# The wizard's first netsh ends; its run goes on to its end and its completion page, whose
# listing may already hold ipctl's addresses.
touch "$release"
steps <<STEPS
$completion
shot 5-completion
keys space
gone
STEPS
run_driver pages
ipwizard_end
ended=0
wait "$waiting" || ended=$?
# A fault of Wine's own met in the background ends the scenario as it would have here.
[ "$ended" -ne "$LAN_WINE_FAULT" ] || exit "$ended"
[ "$ended" -eq 0 ] || fail "the waiting run's shell ended with $ended"
status=$(cat "$SCENARIO_DIR/waiting.status")
out=$(tr -d '\r' <"$SCENARIO_DIR/waiting.out")
err=$(tr -d '\r' <"$SCENARIO_DIR/waiting.err")
expect_run waiting 0
expect_text "the waiting run's lines" '10.0.3.1 added
10.0.3.2 added
Done: 2 addresses added to "lan0", 0 already there.' "$(grep -v '^Recorded as ' <<<"$out")"
grep -q '^Recorded as ' <<<"$out" || fail "the waiting run names no record: $out"
ipwizard_check_commands "${expected[@]}"
echo "ipctl.$scenario passed; screenshots in $shots"
