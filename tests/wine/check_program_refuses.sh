#!/usr/bin/env bash
# check_program.sh refuses each fault of an image Windows would load wrongly: copies of a
# program that passes it (a windowed one, with its manifest), each changed in one place as a
# build could have made it, must fail with the reason named.
#   check_program_refuses.sh EXE LEVEL DESCRIPTION VERSION
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: check_program_refuses.sh EXE LEVEL DESCRIPTION VERSION"
exe=${1:?$usage} level=${2:?$usage} description=${3:?$usage} version=${4:?$usage}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {
  "$here/check_program.sh" "$@" "$level" "$description" "$version"
}

# expect_refusal NAME REASON CHECK-ARGS...: the check fails and says REASON.
expect_refusal() {
  local name=$1 reason=$2 output
  shift 2
  if output=$(check "$@" 2>&1); then
    echo "FAIL: $name: accepted"
    failures=$((failures + 1))
  elif ! grep -qF "$reason" <<<"$output"; then
    echo "FAIL: $name: refused for another reason: $output"
    failures=$((failures + 1))
  else
    echo "ok: $name: $output"
  fi
}

# A copy of the program with one byte string (a sed pattern, its dots escaped) replaced by
# another of the same length.
patched() {
  local name=$1 from=$2 to=$3
  local bare=${from//\\/}
  [ ${#bare} -eq ${#to} ] || { echo "patched: $from and $to differ in length" >&2; exit 1; }
  LC_ALL=C sed "s|$from|$to|" "$exe" >"$work/$name.exe"
  cmp -s "$exe" "$work/$name.exe" && { echo "patched: $from is not in $exe" >&2; exit 1; }
  echo "$work/$name.exe"
}

check "$exe" gui >/dev/null || { echo "FAIL: the program itself does not pass"; exit 1; }

expect_refusal "a DLL that is not a Known DLL" "imports USERXX.dll" \
  "$(patched foreign-dll 'USER32\.dll' 'USERXX.dll')" gui
expect_refusal "the C++ unwinder" "imports RtlUnwindEx" \
  "$(patched unwinder CloseHandle RtlUnwindEx)" gui
expect_refusal "comctl32 without common controls 6" "without the manifest's common controls 6" \
  "$(patched old-controls 'Common-Controls" version="6\.0\.0\.0"' 'Common-Controls" version="5.8.0.0"')" gui
expect_refusal "dpiAware other than true" "dpiAware is not true" \
  "$(patched per-monitor-v1 '>true</dpiAware>' '>TRUE</dpiAware>')" gui
expect_refusal "no system awareness on Windows 10 1607" "dpiAwareness is not" \
  "$(patched no-system-fallback 'PerMonitorV2, System' 'PerMonitorV2,Unaware')" gui

# DllCharacteristics is the 16-bit field 70 bytes into the optional header, which follows the
# PE signature and file header (24 bytes) at the offset held at 0x3C; 0x80 of its high byte is
# the terminal-server bit, 0x8000.
cp "$exe" "$work/not-tsaware.exe"
pe=$(od -An -tu4 -j 60 -N 4 "$exe" | tr -d ' ')
high=$(od -An -tu1 -j $((pe + 95)) -N 1 "$exe" | tr -d ' ')
# shellcheck disable=SC2059 # the format is the one byte, as an octal escape
printf "\\$(printf '%03o' $((high & 0x7f)))" |
  dd of="$work/not-tsaware.exe" bs=1 seek=$((pe + 95)) conv=notrunc status=none
expect_refusal "not terminal-server aware" "not marked terminal-server aware" "$work/not-tsaware.exe" gui

# The load configuration directory, entry 10 of the data directories 112 bytes into the
# optional header, emptied as GNU ld leaves it.
cp "$exe" "$work/no-load-config.exe"
dd if=/dev/zero of="$work/no-load-config.exe" bs=1 seek=$((pe + 24 + 112 + 80)) count=8 conv=notrunc status=none
expect_refusal "imports searched for beside the program" "has no load configuration" \
  "$work/no-load-config.exe" gui

size=$(stat -c %s "$exe")
expect_refusal "over its size limit" "is over its limit of $((size - 1))" --own-size $((size - 1)) "$exe" gui
expect_refusal "a resource to set aside that it lacks" "has no resource bitmap:9999" \
  --own-size "$size" --set-aside bitmap:9999 "$exe" gui

[ "$failures" -eq 0 ] || { echo "$failures faults were not refused"; exit 1; }
echo "check_program.sh refused every fault"
