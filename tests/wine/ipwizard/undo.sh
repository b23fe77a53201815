#!/usr/bin/env bash
# The run's record and the completion page's undo, by real keys and clicks. Three addresses
# from 10.0.0.1/24 are added to lan0 through the pages; the record file the run left under
# ProgramData is read as JSON (the wizard, the user, lan0 with its GUID, each address added);
# on the completion page Alt+U (the button's access key) presses "Undo this change", its
# notice names the three addresses and Return answers it: the three delete commands run, the
# listing and lan0 (ip -4 addr show) are as before the run, the button is greyed and a second
# record, the undo of the first, is there. A second wizard removes two addresses of a /16 put
# on lan0 beside it; Space on the focused button undoes the removal: both go back with
# mask=255.255.0.0, lan0 as it was.
#   undo.sh WIZARD_EXE DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/ipwizard/common.sh
source "$here/common.sh"
ipwizard_setup undo 280 "$@"
answer_netsh 0
runs=$(unix_path 'C:\ProgramData\Network Setup Suite\runs')

lan0() { ip -4 -o addr show dev lan0 | awk '{ print $4 }' | sort -V; }
same() {
  [ "$2" = "$3" ] || fail "$1:
expected:
$2
found:
$3"
}
# records PYTHON: the record files, oldest first, read with python3's json module as the list
# `records` (each file whole, in ASCII), and PYTHON run on them; an assert that fails fails the
# scenario with its message.
records() {
  local problem
  problem=$(python3 - "$runs" "$1" <<'PY'
import glob, json, os, sys
try:
    records = []
    for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
        with open(path, "rb") as file:
            text = file.read()
        text.decode("ascii")
        record = json.loads(text)
        assert os.path.basename(path) == record["id"] + ".json", path
        records.append(record)
    exec(sys.argv[2])
except AssertionError as failed:
    print(failed)
except Exception as failed:
    print("the records do not read as expected: %r" % failed)
PY
  )
  [ -z "$problem" ] || fail "records in $runs: $problem"
}
# The lines of the driver's script that set the address page's fields (set-up by messages:
# the typed roads are the road and remove scenarios): START COUNT [MASK].
fields() {
  local octets mask
  IFS=. read -ra octets <<<"$1"
  printf 'set IDC_START%s %s\n' 1 "${octets[0]}" 2 "${octets[1]}" 3 "${octets[2]}" 4 "${octets[3]}"
  printf 'set IDC_COUNT %s\n' "$2"
  IFS=. read -ra mask <<<"${3:-...}"
  printf 'set IDC_MASK%s %s\n' 1 "${mask[0]-}" 2 "${mask[1]-}" 3 "${mask[2]-}" 4 "${mask[3]-}"
}
# The notice before an undo, as seebox reads it: its first sentence, then how it ends.
undo_notice() {
  printf '%s\\r\\n\\r\\n%s' "$1" "This operation will take a while to finish.\\r\\nThe list on this page then shows the adapter's IP addresses."
}

before=$(lan0)
ipwizard_start
steps <<STEPS
$to_lan0
keys Tab space
$address
$(fields 10.0.0.1 3 255.255.255.0)
mouse IDC_NEXT
seebox $(preview add 3 lan0 10.0.0.1 10.0.0.3 255.255.255.0)
keys Return
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n10.0.0.1\r\n10.0.0.2\r\n10.0.0.3\r\n
enabled IDC_UNDO 1
shot 5-completion
STEPS
run_driver run
records "
assert len(records) == 1, [r['id'] for r in records]
run = records[0]
assert run['format'] == 1 and run['kind'] == 'run' and run['undoes'] is None, 'kind'
assert run['program']['name'] == 'ipwizard' and run['program']['version'], run['program']
assert run['user']['name'] and run['user']['domain'], run['user']
assert run['adapter']['name'] == 'lan0' and run['adapter']['description'] == 'lan0', run['adapter']
assert run['adapter']['guid'].startswith('{') and run['adapter']['guid'].endswith('}'), run['adapter']
assert run['operation'] == 'add' and run['start'] == '10.0.0.1' and run['count'] == 3, 'run'
assert run['mask'] == '255.255.255.0' and run['skipAsSource'] is False, 'mask'
assert run['result'] == 'done' and run['changed'] == 3 and run['notAsAsked'] == 0, 'result'
assert [(a['address'], a['outcome']) for a in run['addresses']] == [
    ('10.0.0.1', 'added'), ('10.0.0.2', 'added'), ('10.0.0.3', 'added')], run['addresses']
assert run['time'].endswith('Z'), run['time']
"
run_commands=$(line_count "$log")

# Alt+U: the button's access key; the notice's OK is its default.
steps <<STEPS
$completion
keys alt+u
seebox $(undo_notice 'Undo this change: remove the 3 IP addresses it added to "lan0": 10.0.0.1 to 10.0.0.3.')
shot 6-undo-notice
keys Return
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n
enabled IDC_UNDO 0
focus IDC_NEXT
nobox
shot 7-undone
keys space
gone
STEPS
run_driver undo
ipwizard_end
same "lan0 after the undo" "$before" "$(lan0)"
same "netsh's command lines of the undo" \
  "$(printf 'netsh interface ip delete address name="lan0" addr=10.0.0.%s\n' 1 2 3)" \
  "$(tail -n +$((run_commands + 1)) "$log" | tr -d '\r')"
records "
assert [r['kind'] for r in records] == ['run', 'undo'], [r['kind'] for r in records]
run, undo = records
assert undo['undoes'] == run['id'] and undo['operation'] == 'remove', (undo['undoes'], undo['operation'])
assert undo['program']['name'] == 'ipwizard' and undo['adapter']['guid'] == run['adapter']['guid'], 'names'
assert undo['result'] == 'done' and undo['count'] == 3, undo['result']
assert [(a['address'], a['outcome'], a['prefixLength']) for a in undo['addresses']] == [
    ('10.0.0.%d' % n, 'removed', 24) for n in (1, 2, 3)], undo['addresses']
assert undo['id'] > run['id'], 'the undo is the newer'
"

# A removal of two addresses of a /16, and its undo by Space on the focused button.
ip addr add 10.1.0.1/16 dev lan0
ip addr add 10.1.0.2/16 dev lan0
with=$(lan0)
run_commands=$(line_count "$log")
ipwizard_start
steps <<STEPS
$to_lan0
keys Tab space
$address
$(fields 10.1.0.1 2)
mouse IDC_REMOVE
checked IDC_REMOVE 1
mouse IDC_NEXT
seebox $(preview remove 2 lan0 10.1.0.1 10.1.0.2)
keys Return
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n
# The page opens with the focus on Close; Tab goes on to the listing and then to the button.
focus IDC_NEXT
keys Tab Tab
focus IDC_UNDO
keys space
seebox $(undo_notice 'Undo this change: add back to "lan0" the 2 IP addresses it removed: 10.1.0.1 to 10.1.0.2, subnet mask 255.255.0.0.')
shot 8-undo-removal-notice
keys Return
$completion
expect IDC_RESULT_LISTING 192.168.0.1\r\n10.1.0.1\r\n10.1.0.2\r\n
enabled IDC_UNDO 0
shot 9-removal-undone
keys space
gone
STEPS
run_driver removal
ipwizard_end
same "lan0 after the undo of the removal" "$with" "$(lan0)"
same "netsh's command lines of the removal and its undo" \
  "$(printf 'netsh interface ip delete address name="lan0" addr=10.1.0.%s\n' 1 2
    printf 'netsh interface ip add address name="lan0" addr=10.1.0.%s mask=255.255.0.0\n' 1 2)" \
  "$(tail -n +$((run_commands + 1)) "$log" | tr -d '\r')"
records "
assert [r['kind'] for r in records] == ['run', 'undo', 'run', 'undo'], [r['kind'] for r in records]
removal, undo = records[2], records[3]
assert [(a['address'], a['outcome'], a['prefixLength']) for a in removal['addresses']] == [
    ('10.1.0.1', 'removed', 16), ('10.1.0.2', 'removed', 16)], removal['addresses']
assert undo['undoes'] == removal['id'] and undo['operation'] == 'add' and undo['result'] == 'done', 'undo'
"
echo "ipwizard.$scenario passed; screenshots in $shots"
