#!/usr/bin/env bash
# Checks a built program as it ships:
#   check_program.sh [--own-size LIMIT [--set-aside TYPE:ID]] [--map MAP] EXE SUBSYSTEM LEVEL DESCRIPTION [VERSION]
#   SUBSYSTEM    gui or console
#   LEVEL        the manifest's execution level (asInvoker, requireAdministrator) or none
#   DESCRIPTION  the FileDescription of its version resource
#   VERSION      the suite's version, MAJOR.MINOR.PATCH: the version resource's file and
#                product versions and the manifest's assembly version must all be it
#   --own-size LIMIT      the program's own part, its file size less the resource set aside,
#                         must be at most LIMIT bytes
#   --set-aside TYPE:ID   that resource (TYPE bitmap, icon or a number; ID a number), a
#                         picture whose size is specified, does not count as the program's own
#   --map MAP             the link map of EXE (EXE.map, as suite_program writes it, when not
#                         given)
# What Windows loads:
# - Its static imports are Known DLLs only, which Windows takes from the system directory
#   whatever lies beside the program: an elevated program in a folder a user can write to
#   must load nothing from there. comctl32 is allowed where the manifest asks for common
#   controls 6, which Windows then takes from its side-by-side store.
# - It is marked terminal-server aware, so that on a Remote Desktop Session Host Windows
#   does not give it a per-user Windows directory or other compatibility redirections.
# - A manifest that declares DPI awareness (every program with common controls must) asks
#   for per-monitor v2 where Windows has it and system awareness everywhere else.
# - Its load configuration's DependentLoadFlags are LOAD_LIBRARY_SEARCH_SYSTEM32, so that
#   Windows 10 1607 and later look for its imports in the system directory only.
# - It declares Windows 7 (6.1) as its subsystem version, the system it needs.
# - It carries no C++ exception run time (the unwinder imports RtlUnwindEx): nothing in the
#   programs throws.
# - It carries the stack protector: its functions call __stack_chk_fail when the guard below
#   their locals was overwritten, and its entry is ProgramStart (ConsoleProgramStart for a
#   console program), which sets the guard before
#   anything else runs (src/support/stack_guard.cpp), not GCC's libssp. A stripped image names
#   none of these, and the protector imports nothing of its own, so the link map of the same
#   link gives their addresses, and the image's code is disassembled to count the calls to
#   __stack_chk_fail: an image built without the protector has none, whatever its map says.
# It must also carry its manifest and version resource.
set -euo pipefail
usage="usage: check_program.sh [--own-size LIMIT [--set-aside TYPE:ID]] [--map MAP] EXE SUBSYSTEM LEVEL DESCRIPTION [VERSION]"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
own_limit='' set_aside='' map=''
while [ $# -gt 0 ]; do
  case $1 in
    --own-size) own_limit=${2:?$usage} && shift 2 ;;
    --set-aside) set_aside=${2:?$usage} && shift 2 ;;
    --map) map=${2:?$usage} && shift 2 ;;
    --*) fail "unknown option $1 ($usage)" ;;
    *) break ;;
  esac
done
[[ -z $own_limit || $own_limit =~ ^[0-9]+$ ]] || fail "--own-size takes a number of bytes"
[[ -z $set_aside || -n $own_limit ]] || fail "--set-aside goes with --own-size"
exe=${1:?$usage} subsystem=${2:?$usage} level=${3:?$usage} description=${4:?$usage} version=${5:-}
[ -f "$exe" ] || fail "$exe does not exist"
map=${map:-$exe.map}

# The DLLs that are Known DLLs on every Windows from 7 to 11 (the KnownDLLs list of the
# Session Manager on each).
known_dlls='advapi32|clbcatq|comdlg32|difxapi|gdi32|imagehlp|imm32|kernel32|msctf|msvcrt|normaliz|nsi|ole32|oleaut32|psapi|rpcrt4|sechost|setupapi|shell32|shlwapi|user32|wldap32|ws2_32'

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null || true)

case $subsystem in
  gui) grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a GUI-subsystem program" ;;
  console) grep -q 'Subsystem.*(Windows CUI)' <<<"$headers" || fail "not a console program" ;;
  *) fail "SUBSYSTEM is gui or console ($usage)" ;;
esac
major=$(sed -n 's/^MajorSubsystemVersion[[:space:]]*\([0-9]*\)$/\1/p' <<<"$headers")
minor=$(sed -n 's/^MinorSubsystemVersion[[:space:]]*\([0-9]*\)$/\1/p' <<<"$headers")
[ "$major.$minor" = 6.1 ] || fail "declares subsystem version $major.$minor, not 6.1 (Windows 7)"

common_controls=no
grep -qF 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' <<<"$resources" &&
  common_controls=yes
while read -r dll; do
  [ -n "$dll" ] || continue
  grep -qiE "^($known_dlls)\.dll$" <<<"$dll" && continue
  if grep -qiE '^comctl32\.dll$' <<<"$dll"; then
    [ "$common_controls" = yes ] && continue
    fail "imports $dll without the manifest's common controls 6 dependency"
  fi
  fail "imports $dll, which is not a Known DLL on every Windows from 7 to 11"
done < <(sed -n 's/.*DLL Name: //p' <<<"$headers")
! grep -qE '^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+RtlUnwindEx$' <<<"$headers" ||
  fail "carries the C++ exception run time (imports RtlUnwindEx)"

# map_address SYMBOL: the address the link map gives SYMBOL, in hex without leading zeros.
map_address() {
  sed -n "s/^ *0x0*\([0-9a-f]*\) *$1\$/\1/p" "$map" | head -1
}
[ -f "$map" ] || fail "has no link map ($map) to find its stack protector with"
! grep -q 'libssp' "$map" || fail "takes the stack protector's run time from libssp"
# A console program enters through ConsoleProgramStart, which starts the console run time.
start_symbol=ProgramStart
[ "$subsystem" = gui ] || start_symbol=ConsoleProgramStart
check_fail=$(map_address __stack_chk_fail) program_start=$(map_address $start_symbol)
[ -n "$check_fail" ] || fail "has no stack protector (no __stack_chk_fail in $map)"
protected=$(x86_64-w64-mingw32-objdump -d "$exe" | grep -cE "call +0x0*$check_fail\$" || true)
[ "$protected" -gt 0 ] || fail "has no stack protector (no function calls __stack_chk_fail)"
entry=$(sed -n 's/^AddressOfEntryPoint[[:space:]]*\([0-9a-f]*\)$/\1/p' <<<"$headers")
image_base=$(sed -n 's/^ImageBase[[:space:]]*\([0-9a-f]*\)$/\1/p' <<<"$headers")
if [ -z "$program_start" ] || ((16#$image_base + 16#$entry != 16#$program_start)); then
  fail "its entry does not set the stack guard (entry at $(printf %x $((16#$image_base + 16#$entry))), $start_symbol at ${program_start:-none})"
fi

characteristics=$(sed -n 's/^DllCharacteristics[[:space:]]*\([0-9a-fA-F]*\)$/\1/p' <<<"$headers")
[ -n "$characteristics" ] || fail "no DllCharacteristics in the optional header"
(((16#$characteristics & 0x8000) != 0)) || fail "not marked terminal-server aware (DllCharacteristics $characteristics)"

# DependentLoadFlags, the 16-bit field 0x4E into the load configuration directory.
read -r config_rva config_size < <(sed -n 's/^Entry a \([0-9a-f]*\) \([0-9a-f]*\) Load Configuration Directory$/\1 \2/p' <<<"$headers")
((16#${config_rva:-0} != 0 && 16#${config_size:-0} >= 0x50)) ||
  fail "has no load configuration to keep its imports to the system directory"
config_offset=
while read -r _ _ section_size vma _ file_offset _; do
  start=$((16#$vma - 16#$image_base))
  if ((16#$config_rva >= start && 16#$config_rva < start + 16#$section_size)); then
    config_offset=$((16#$file_offset + 16#$config_rva - start))
  fi
done < <(x86_64-w64-mingw32-objdump -h "$exe" | grep -E '^ +[0-9]+ ')
[ -n "$config_offset" ] || fail "its load configuration lies in none of its sections"
load_flags=$(od -An -tu2 -j $((config_offset + 0x4e)) -N 2 "$exe" | tr -d ' ')
[ "$load_flags" = 2048 ] ||
  fail "its load configuration's DependentLoadFlags are $load_flags, not LOAD_LIBRARY_SEARCH_SYSTEM32"

if [ "$level" = none ]; then
  ! grep -q 'requestedExecutionLevel' <<<"$resources" || fail "has a manifest with an execution level"
else
  grep -q "requestedExecutionLevel level=\"\"$level\"\" uiAccess=\"\"false\"\"" <<<"$resources" ||
    fail "manifest does not ask for $level without UI access"
fi
if [ "$common_controls" = yes ] || grep -qE 'dpiAware|dpiAwareness' <<<"$resources"; then
  grep -qF '<dpiAware xmlns=""http://schemas.microsoft.com/SMI/2005/WindowsSettings"">true</dpiAware>' \
    <<<"$resources" || fail "manifest's dpiAware is not true (system awareness before Windows 10 1607)"
  grep -qF '<dpiAwareness xmlns=""http://schemas.microsoft.com/SMI/2016/WindowsSettings"">PerMonitorV2, System</dpiAwareness>' \
    <<<"$resources" || fail "manifest's dpiAwareness is not \"PerMonitorV2, System\""
fi

grep -q 'VERSIONINFO' <<<"$resources" || fail "no version resource"
grep -qF "VALUE \"FileDescription\", \"$description\"" <<<"$resources" ||
  fail "version resource does not describe it as $description"
if [ -n "$version" ]; then
  numbers=${version//./, }
  for line in "FILEVERSION $numbers, 0" "PRODUCTVERSION $numbers, 0" \
    "VALUE \"FileVersion\", \"$version.0\"" "VALUE \"ProductVersion\", \"$version.0\""; do
    grep -qF "$line" <<<"$resources" || fail "version resource lacks $line"
  done
  if [ "$level" != none ]; then
    grep -qF "name=\"\"NetworkSetupSuite.$(basename "$exe" .exe)\"\" version=\"\"$version.0\"\"" \
      <<<"$resources" || fail "manifest's assembly version is not $version.0"
  fi
fi

# resource_size TYPE ID: the size of that resource's data in the program, from the records of
# its resources as windres writes them to a .res file (each: data size, header size, type and
# name as 0xFFFF and a number, or as text; the next record on a 4-byte boundary after the data).
resource_size() {
  local type=$1 id=$2 res offset=0 total fields
  res=$(mktemp)
  x86_64-w64-mingw32-windres -i "$exe" -O res -o "$res" 2>/dev/null || { rm -f "$res"; return 1; }
  total=$(stat -c %s "$res")
  while [ $((offset + 16)) -le "$total" ]; do
    read -r -d '' -a fields < <(od -An -v -tu4 -j "$offset" -N 8 "$res"; od -An -v -tu2 -j $((offset + 8)) -N 8 "$res") || true
    local data=${fields[0]} header=${fields[1]}
    [ "$header" -ge 16 ] || break
    if [ "${fields[2]}" = 65535 ] && [ "${fields[3]}" = "$type" ] && [ "${fields[4]}" = 65535 ] &&
      [ "${fields[5]}" = "$id" ]; then
      rm -f "$res"
      echo "$data"
      return 0
    fi
    offset=$(((offset + header + data + 3) / 4 * 4))
  done
  rm -f "$res"
  return 1
}

size=$(stat -c %s "$exe")
report="$size bytes"
if [ -n "$own_limit" ]; then
  own=$size
  if [ -n "$set_aside" ]; then
    [[ $set_aside =~ ^([a-z]+|[0-9]+):([0-9]+)$ ]] || fail "--set-aside takes TYPE:ID"
    type=${BASH_REMATCH[1]} id=${BASH_REMATCH[2]}
    case $type in
      bitmap) type=2 ;;
      icon) type=3 ;;
      [0-9]*) ;;
      *) fail "--set-aside: unknown resource type $type" ;;
    esac
    aside=$(resource_size "$type" "$id") || fail "has no resource $set_aside to set aside"
    own=$((size - aside))
    report="$report, its own part $own bytes beside $aside of resource $set_aside"
  else
    report="$report, all its own"
  fi
  [ "$own" -le "$own_limit" ] || fail "its own part, $own bytes, is over its limit of $own_limit"
  report="$report (limit $own_limit)"
fi
echo "$(basename "$exe"): $subsystem, Windows 7, $level, Known DLLs only from the system directory," \
  "terminal-server aware, stack protector checks in $protected places, version resource present, $report"
