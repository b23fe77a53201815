#!/usr/bin/env bash
# ipctl's records on lan0: with no record yet, undo --check answers 0; eight addresses added
# leave one record (its file read as JSON: the run, the user, the program, lan0 with its GUID,
# each address added) and the line that names it; undo --check then answers 1, undo removes
# exactly those eight (eight netsh delete commands) and lan0 is as before the run, and
# undo --check answers 0 again. Two addresses of a /16 put on lan0 beside ipctl, then removed
# by ipctl, keep their prefix length in the record: the undo adds them back as they were, with
# mask=255.255.0.0. history --json lists the four records newest first, each undo naming the
# run it took back. undo again with nothing left exits 0 and starts no netsh; an unknown run id
# exits 1168 and an undo's id 87, read whole through the exit-code probe.
#   records.sh IPCTL_EXE EXIT_CODE_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipctl/common.sh
source "$here/common.sh"
ipctl_setup records 240 "$@"
answer_netsh 0
runs=$(unix_path 'C:\ProgramData\Network Setup Suite\runs')

run_ipctl nothing undo --check
expect_run nothing 0
expect_text "undo --check with no record" "No recorded run is left to undo." "$out"

before=$(lan0_addresses)
run_ipctl add add --adapter lan0 --start 10.0.0.1/24 --count 8
expect_run add 0
id=$recorded
[ -n "$id" ] || fail "the run names no record: $out"
[ -f "$runs/$id.json" ] || fail "no record file $id.json in $runs: $(ls "$runs" 2>&1)"
out=$(cat "$runs/$id.json")
json_check record "
assert doc['format'] == 1 and doc['id'] == '$id' and doc['kind'] == 'run' and doc['undoes'] is None, 'kind'
assert doc['program']['name'] == 'ipctl' and doc['program']['version'], doc['program']
assert doc['user']['name'] and doc['user']['domain'], doc['user']
assert doc['adapter']['name'] == 'lan0' and doc['adapter']['guid'].startswith('{'), doc['adapter']
assert doc['operation'] == 'add' and doc['start'] == '10.0.0.1' and doc['count'] == 8, 'run'
assert doc['mask'] == '255.255.255.0' and doc['result'] == 'done' and doc['changed'] == 8, 'result'
assert [a['outcome'] for a in doc['addresses']] == ['added'] * 8, doc['addresses']
assert doc['time'].endswith('Z'), doc['time']
"
netsh_counted

run_ipctl check-before undo --check
expect_run check-before 1
expect_no_netsh check-before

run_ipctl undo undo
expect_run undo 0
expect_text "netsh's command lines of the undo" \
  "$(address_run 10.0.0.1 8 | sed 's/.*/netsh interface ip delete address name="lan0" addr=&/')" \
  "$(netsh_commands | tail -n +$((netsh_seen + 1)))"
expect_text "lan0 after the undo" "$before" "$(lan0_addresses)"
undo_id=$recorded
if [ -z "$undo_id" ] || [ "$undo_id" = "$id" ]; then fail "the undo names no record of its own: $out"; fi
netsh_counted

run_ipctl check-after undo --check
expect_run check-after 0
expect_no_netsh check-after
# The same command again has nothing left to take back: 0, no netsh, no record.
run_ipctl again undo
expect_run again 0
expect_text "the second undo" "No recorded run is left to undo." "$out"
expect_no_netsh again
[ -z "$recorded" ] || fail "the second undo left a record: $recorded"
# Whole exit codes, which a shell sees only as their low byte: a run with no record, and one
# that names an undo.
run_ipctl_whole unknown-run undo --run 20991231-000000-000
expect_run unknown-run 1168
run_ipctl_whole undo-named undo --run "$undo_id"
expect_run undo-named 87
expect_no_netsh undo-named

# Addresses of another prefix length, made beside the suite, then removed by ipctl.
ip addr add 10.1.0.1/16 dev lan0
ip addr add 10.1.0.2/16 dev lan0
with=$(lan0_addresses)
run_ipctl remove remove --adapter lan0 --start 10.1.0.1 --count 2
expect_run remove 0
netsh_counted
run_ipctl undo-remove undo --json
expect_run undo-remove 0
json_check undo-remove "
assert doc['operation'] == 'add' and doc['undoes'], 'operation %r' % doc['operation']
assert [a['outcome'] for a in doc['addresses']] == ['added'] * 2, doc['addresses']
assert doc['record']['id'] and doc['exitCode'] == 0, doc['record']
"
expect_text "netsh's command lines of the undo of the removal" \
  "$(address_run 10.1.0.1 2 | sed 's/.*/netsh interface ip add address name="lan0" addr=& mask=255.255.0.0/')" \
  "$(netsh_commands | tail -n +$((netsh_seen + 1)))"
expect_text "lan0 after the undo of the removal" "$with" "$(lan0_addresses)"

run_ipctl history history --json
expect_run history 0
json_check history "
records = doc['records']
assert len(records) == 4, [r['id'] for r in records]
assert [r['kind'] for r in records] == ['undo', 'run', 'undo', 'run'], [r['kind'] for r in records]
assert records[2]['undoes'] == '$id' and records[3]['id'] == '$id', 'the first undo'
assert records[0]['undoes'] == records[1]['id'], 'the second undo'
assert records[1]['addresses'][0]['prefixLength'] == 16, records[1]['addresses']
assert [r['id'] for r in records] == sorted((r['id'] for r in records), reverse=True), 'newest first'
"
run_ipctl history-lines history
expect_run history-lines 0
[ "$(wc -l <<<"$out")" -eq 4 ] || fail "history's lines: $out"
grep -q "^$id .* add 8 10.0.0.1 \"lan0\"  done (8/8)  undone by $undo_id\$" <<<"$out" || fail "history's line of the run: $out"
echo "ipctl.$scenario passed"
