#!/usr/bin/env bash
# Checks a built program as it ships: check_program.sh EXE SUBSYSTEM LEVEL DESCRIPTION [VERSION]
#   SUBSYSTEM    gui or console
#   LEVEL        the manifest's execution level (asInvoker, requireAdministrator) or none
#   DESCRIPTION  the FileDescription of its version resource
#   VERSION      the suite's version, MAJOR.MINOR.PATCH: the version resource's file and
#                product versions and the manifest's assembly version must all be it
# It must import Windows system DLLs only (a DLL of the compiler's run time would be missing
# on the user's machine) and carry its manifest and version resource. Its size is reported
# against the suite's goal of 150 KB (153,600 bytes) a program; a goal, not a check: the
# wizard's specified 400 x 300 24-bit welcome picture alone takes 360,054 bytes.
set -euo pipefail
exe=${1:?} subsystem=${2:?} level=${3:?} description=${4:?} version=${5:-}
size_goal=153600
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
case $subsystem in
  gui) grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a GUI-subsystem program" ;;
  console) grep -q 'Subsystem.*(Windows CUI)' <<<"$headers" || fail "not a console program" ;;
esac
allowed='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|comctl32|comdlg32|ole32|oleaut32|iphlpapi|ws2_32|setupapi|cfgmgr32|newdev|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
while read -r dll; do
  grep -qiE "$allowed" <<<"$dll" || fail "imports $dll"
done < <(sed -n 's/.*DLL Name: //p' <<<"$headers")

resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null || true)
if [ "$level" = none ]; then
  ! grep -q 'requestedExecutionLevel' <<<"$resources" || fail "has a manifest with an execution level"
else
  grep -q "requestedExecutionLevel level=\"\"$level\"\" uiAccess=\"\"false\"\"" <<<"$resources" ||
    fail "manifest does not ask for $level without UI access"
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
size=$(stat -c %s "$exe")
over=
[ "$size" -le "$size_goal" ] || over=", OVER THE GOAL"
echo "$(basename "$exe"): $subsystem, $level, system DLLs only, version resource present," \
  "$size bytes ($((size * 100 / size_goal))% of the 150 KB goal$over)"
