#!/usr/bin/env bash
# check_program.sh refuses each fault of an image Windows would load wrongly: copies of a
# program that passes it (a windowed one, with its manifest), each changed in one place as a
# build could have made it, must fail with the reason named; so must small images built
# without the stack protector and with GCC's libssp as its run time.
#   check_program_refuses.sh EXE LEVEL DESCRIPTION VERSION UNPROTECTED_EXE LIBSSP_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage="usage: check_program_refuses.sh EXE LEVEL DESCRIPTION VERSION UNPROTECTED_EXE LIBSSP_EXE"
exe=${1:?$usage} level=${2:?$usage} description=${3:?$usage} version=${4:?$usage}
unprotected=${5:?$usage} libssp=${6:?$usage}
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
# another of the same length, its link map beside it.
patched() {
  local name=$1 from=$2 to=$3
  local bare=${from//\\/}
  [ ${#bare} -eq ${#to} ] || { echo "patched: $from and $to differ in length" >&2; exit 1; }
  LC_ALL=C sed "s|$from|$to|" "$exe" >"$work/$name.exe"
  cmp -s "$exe" "$work/$name.exe" && { echo "patched: $from is not in $exe" >&2; exit 1; }
  cp "$exe.map" "$work/$name.exe.map"
  echo "$work/$name.exe"
}

# copied NAME: a copy of the program and its link map, to be changed in place.
copied() {
  cp "$exe" "$work/$1.exe"
  cp "$exe.map" "$work/$1.exe.map"
  echo "$work/$1.exe"
}

# put_bytes FILE OFFSET VALUE COUNT: VALUE as COUNT little-endian bytes at OFFSET of FILE.
put_bytes() {
  local file=$1 offset=$2 value=$3 count=$4 i bytes=''
  for ((i = 0; i < count; i++)); do
    bytes+=$(printf '\\%03o' $(((value >> (8 * i)) & 255)))
  done
  # shellcheck disable=SC2059 # the format is the bytes, as octal escapes
  printf "$bytes" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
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

# The optional header follows the PE signature and file header (24 bytes) at the offset held
# at 0x3C. DllCharacteristics is its 16-bit field at 70; 0x80 of its high byte is the
# terminal-server bit, 0x8000.
pe=$(od -An -tu4 -j 60 -N 4 "$exe" | tr -d ' ')
optional=$((pe + 24))
high=$(od -An -tu1 -j $((optional + 71)) -N 1 "$exe" | tr -d ' ')
put_bytes "$(copied not-tsaware)" $((optional + 71)) $((high & 0x7f)) 1
expect_refusal "not terminal-server aware" "not marked terminal-server aware" "$work/not-tsaware.exe" gui

# The load configuration directory, entry 10 of the data directories 112 bytes into the
# optional header, emptied as GNU ld leaves it.
put_bytes "$(copied no-load-config)" $((optional + 112 + 80)) 0 8
expect_refusal "imports searched for beside the program" "has no load configuration" \
  "$work/no-load-config.exe" gui

# The subsystem version, two 16-bit fields at 48 and 50 of the optional header, as GNU ld
# sets it by default: 5.2, a system older than the programs need.
put_bytes "$(copied old-subsystem)" $((optional + 48)) $((2 << 16 | 5)) 4
expect_refusal "an older subsystem version" "declares subsystem version 5.2, not 6.1" \
  "$work/old-subsystem.exe" gui

# The entry point (AddressOfEntryPoint, 16 into the optional header) at the C run time's own
# start, as a link without the program's entry option leaves it: the guard would stay zero.
crt_start=$(sed -n 's/^ *0x\([0-9a-f]*\) *WinMainCRTStartup$/\1/p' "$exe.map")
image_base=$(od -An -tu8 -j $((optional + 24)) -N 8 "$exe" | tr -d ' ')
put_bytes "$(copied crt-entry)" $((optional + 16)) $((16#$crt_start - image_base)) 4
expect_refusal "an entry that does not set the stack guard" "its entry does not set the stack guard" \
  "$work/crt-entry.exe" gui

# Images built as the programs are, but for the stack protector: without it, and with
# GCC's libssp in place of our run time.
expect_refusal "no stack protector" "has no stack protector" "$unprotected" gui
expect_refusal "libssp's run time" "takes the stack protector's run time from libssp" "$libssp" gui

size=$(stat -c %s "$exe")
expect_refusal "over its size limit" "is over its limit of $((size - 1))" --own-size $((size - 1)) "$exe" gui
expect_refusal "a resource to set aside that it lacks" "has no resource bitmap:9999" \
  --own-size "$size" --set-aside bitmap:9999 "$exe" gui

[ "$failures" -eq 0 ] || { echo "$failures faults were not refused"; exit 1; }
echo "check_program.sh refused every fault"
