# shellcheck shell=bash
# The shared part of the ipctl scenarios (tests/wine/ipctl/<scenario>.sh); sourced by each,
# which runs with set -euo pipefail as
#   SCRIPT IPCTL_EXE EXIT_CODE_EXE [MORE...]
#
# ipctl.exe under Wine, run as a fleet tool runs it: a command line, no console, standard
# output and error redirected to files, inside the network namespace of ../lan.sh, whose
# adapter lan0 it changes. netsh is the recording double and this side applies each command
# it logs (answer_netsh of ../lan.sh), so that ipctl's reads of lan0 see what its netsh did.
# In the namespace, removing an interface's first address of a subnet keeps the others of
# that subnet (promote_secondaries), as Windows does, so that each removal is netsh's own.
#
#   ipctl_setup NAME SECONDS "$@"
#                       outside the namespace: makes it, runs the script again inside it for
#                       at most SECONDS, always removes it and ends with the script's status;
#                       inside: the scenario's prefix, with ipctl and the exit-code probe in
#                       C:\tools, and netsh as the recording double (not answered yet)
#   run_ipctl STEP ARGS...
#                       runs ipctl with ARGS, standard input from /dev/null, its output and
#                       error kept as $SCENARIO_DIR/STEP.out and STEP.err; $status is its exit
#                       code as a shell sees it (the low byte), $out and $err the texts as
#                       UTF-8 with line feeds, decoded from $output_code_page (CP437, the
#                       OEM code page of an English prefix); the line that names the run's
#                       record ("Recorded as ID.") is taken out of $out, its id kept as $recorded
#                       (empty when the run names none)
#                       A run that says netsh could not be started met a fault of Wine's
#                       own (lan_wine_fault of ../lan.sh): the scenario runs once more
#   run_ipctl_whole STEP ARGS...
#                       the same through the exit-code probe: $status is the whole code
#   expect_run STEP CODE
#                       fails unless STEP ended with CODE; shows its output and error then
#   expect_text WHAT EXPECTED ACTUAL
#                       fails unless the two texts are the same, showing both
#   expect_no_netsh STEP
#                       fails when netsh was started since the step before
#   netsh_commands      the command lines netsh has received, one a line
#   lan0_addresses      lan0's IPv4 addresses with their prefix lengths, one a line, sorted
#   address_run FIRST COUNT [PREFIX]
#                       the addresses of a run from FIRST (a.b.c.d, d + COUNT - 1 <= 255),
#                       one a line, each followed by /PREFIX when given
#   json_check STEP PYTHON
#                       parses STEP's standard output ($out) as one JSON document in ASCII
#                       with python3's json module and runs PYTHON on it (as `doc`); an
#                       assert that fails fails the scenario with its message

IPCTL_WINE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tests/wine/lib.sh
source "$IPCTL_WINE_DIR/lib.sh"
# shellcheck source=tests/wine/lan.sh
source "$IPCTL_WINE_DIR/lan.sh"

output_code_page=CP437

ipctl_setup() {
  scenario=$1
  local limit=$2 ipctl exit_code
  shift 2
  ipctl=$(realpath "${1:?ipctl.exe}")
  exit_code=$(realpath "${2:?exit_code.exe}")
  lan_namespace "ipctl-$scenario" "$limit" "$@"
  echo 1 >/proc/sys/net/ipv4/conf/lan0/promote_secondaries
  scenario_begin "ipctl.$scenario"
  lan_netsh
  mkdir -p "$(unix_path 'C:\tools')"
  cp "$ipctl" "$(unix_path 'C:\tools\ipctl.exe')"
  cp "$exit_code" "$(unix_path 'C:\tools\exit_code.exe')"
  netsh_seen=0
}

# Runs STEP: ARGS after the program's path; sets status, out and err.
ipctl_step() {
  local step=$1
  shift
  status=0
  scenario_wine 120 "$@" </dev/null >"$SCENARIO_DIR/$step.out" 2>"$SCENARIO_DIR/$step.err" || status=$?
  out=$(iconv -f "$output_code_page" -t UTF-8 <"$SCENARIO_DIR/$step.out" | tr -d '\r')
  err=$(iconv -f "$output_code_page" -t UTF-8 <"$SCENARIO_DIR/$step.err" | tr -d '\r')
  local named='^(Recorded as ([0-9-]+)\.|記録 ([0-9-]+) として保存しました。)$'
  # shellcheck disable=SC2034 # for the scenarios
  recorded=$(sed -n -E "s/$named/\2\3/p" <<<"$out")
  out=$(grep -v -E "$named" <<<"$out" || true)
  # The double is always there to be started: a netsh that could not be started is Wine's.
  local unstarted
  unstarted=$(grep -E 'netsh could not be started|netsh を起動できませんでした|"started":false' <<<"$out
$err") || return 0
  lan_wine_fault "$step: Wine did not start netsh: $unstarted"
}

run_ipctl() {
  local step=$1
  shift
  ipctl_step "$step" 'C:\tools\ipctl.exe' "$@"
}

run_ipctl_whole() {
  local step=$1
  shift
  ipctl_step "$step" 'C:\tools\exit_code.exe' 'C:\tools\ipctl.exe' "$@"
  [ "$status" -eq 0 ] || fail "$step: the exit-code probe ended with $status: $err"
  [[ $(tail -n 1 <<<"$out") =~ ^[0-9]+$ ]] || fail "$step: the exit-code probe printed no code: $out"
  status=$(tail -n 1 <<<"$out")
  out=$(sed '$d' <<<"$out")
}

expect_run() {
  [ "$status" -eq "$2" ] ||
    fail "$1 ended with $status, not $2; standard output:
$out
standard error:
$err"
}

expect_text() {
  [ "$2" = "$3" ] || fail "$1:
expected:
$2
found:
$3"
}

netsh_commands() {
  if [ -e "$log" ]; then tr -d '\r' <"$log"; fi
}

expect_no_netsh() {
  local now
  now=$(line_count "$log")
  [ "$now" -eq "$netsh_seen" ] || fail "$1 started netsh: $(netsh_commands | tail -n +$((netsh_seen + 1)))"
}

# Counts the commands netsh has received so far, for the next expect_no_netsh.
netsh_counted() { netsh_seen=$(line_count "$log"); }

lan0_addresses() {
  ip -4 -o addr show dev lan0 | awk '{ print $4 }' | sort -V
}

address_run() {
  local first=$1 count=$2 suffix=${3:+/$3} i
  for ((i = 0; i < count; i++)); do echo "${first%.*}.$((${first##*.} + i))$suffix"; done
}

json_check() {
  local problem
  problem=$(python3 -c '
import json, sys
try:
    text = sys.stdin.buffer.read()
    text.decode("ascii")
    doc = json.loads(text)
    exec(sys.argv[1])
except AssertionError as failed:
    print(failed)
except Exception as failed:
    print("not an ASCII JSON document as expected: %r" % failed)
' "$2" <<<"$out") || problem="python3 failed"
  [ -z "$problem" ] || fail "$1: $problem; the document: $out"
}
