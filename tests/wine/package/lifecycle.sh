#!/usr/bin/env bash
# The suite's Windows Installer package, as administrators deploy it, through Wine's own
# msiexec with the real package, on a virtual desktop with the recording netsh in place: a
# silent install puts the programs and the shortcuts in place, with one Add/Remove Programs
# entry and the install folder once at the end of the system's PATH, the windowed programs
# start from their shortcuts (loopctl finds its device tool beside it) and ipctl by its name
# alone; another build of the same version and then a higher version (built here with
# build-msi.sh) each replace the installed one in place; an older version is refused, silently
# with 1603 and otherwise with its message, answered with the Enter key; a silent uninstall
# removes the files, the shortcuts, the entry and the folder from PATH, and fwclean ran: netsh
# received the command for naxfw.exe in the install folder.
# Each install registers the event source "Network Setup Suite" (its message file the installed
# ipctl.exe, REG_EXPAND_SZ, and the three event types) and makes the records' folder in
# ProgramData; a record put there stays through the upgrade and the uninstall, which takes the
# event source away; installed again and uninstalled with the folder empty, the folder goes,
# and ProgramData's "Network Setup Suite" with it. The folder's access list as Wine answers
# for it is written to the scenario's folder and told (probes/security_text): Wine's msiexec
# applies no MsiLockPermissionsEx, which the tables show (package/tables.sh).
#   lifecycle.sh MSI PROGRAM_DIR DRIVER_EXE MESSAGE_BOX_EXE SECURITY_TEXT_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/package/common.sh
source "$here/common.sh"
usage='usage: lifecycle.sh MSI PROGRAM_DIR DRIVER_EXE MESSAGE_BOX_EXE SECURITY_TEXT_EXE'
package_args "$usage" "$@"
driver=$(realpath "${3:?$usage}")
message_box=$(realpath "${4:?$usage}")
security_text=$(realpath "${5:?$usage}")

scenario_begin package-lifecycle
scenario_desktop
# No menu entries on the Linux side for the shortcuts the package makes.
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
scenario_install_double 'C:\windows\system32\netsh.exe'
export DOUBLE_LOG='C:\netsh-calls.log'
calls=$(unix_path "$DOUBLE_LOG")
# loopctl's device tool finds the Net class only once its key has the Class value.
scenario_wine 60 reg add 'HKLM\SYSTEM\CurrentControlSet\Control\Class\{4d36e972-e325-11ce-bfc1-08002be10318}' \
  /v Class /d Net /f >/dev/null 2>&1

packages=$(unix_path 'C:\packages')
logs=$(unix_path 'C:\logs')
shots=$(unix_path 'C:\shots')
mkdir -p "$packages" "$logs" "$shots"
cp "$driver" "$(unix_path 'C:\dialog_driver.exe')"
cp "$message_box" "$(unix_path 'C:\message_box.exe')"
cp "$security_text" "$(unix_path 'C:\security_text.exe')"
scenario_requests "$shots"
version=$(field "$msi" Property ProductVersion 2)
higher=$(raised "$version")
cp "$msi" "$packages/suite.msi"
"$root/packaging/build-msi.sh" "$version" "$programs" "$packages/rebuilt.msi"
"$root/packaging/build-msi.sh" "$higher" "$programs" "$packages/higher.msi"

folder='C:\Program Files\Network Setup Suite'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
source_key='HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\Network Setup Suite'
suite_data='C:\ProgramData\Network Setup Suite'
records="$suite_data\runs"
record="$records\20260104-101500-0042.json"
environment_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'

# run_msiexec ARGS...: the exit code of msiexec ARGS (Wine passes its low byte: 1603 is 67).
run_msiexec() {
  local code=0
  scenario_wine 120 msiexec "$@" >/dev/null 2>&1 || code=$?
  echo "$code"
}
# Reads the Add/Remove Programs entries, for the two below.
read_entries() {
  scenario_wine 60 reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' >"$SCENARIO_DIR/entries.txt"
}
# The product codes of the entries named NAME, one a line.
entries() {
  awk -v name="$1" '
    /^HKEY_/ { key = $0; sub(/.*\\/, "", key) }
    $1 == "DisplayName" && substr($0, index($0, "REG_SZ") + 10) == name { print key }' \
    "$SCENARIO_DIR/entries.txt"
}
# Value NAME of the entry of PRODUCT_CODE.
entry_value() {
  awk -v key="$1" -v name="$2" '
    /^HKEY_/ { inside = substr($0, length($0) - length(key) + 1) == key }
    inside && $1 == name { print substr($0, index($0, $2) + length($2) + 4) }' \
    "$SCENARIO_DIR/entries.txt"
}
# The system's PATH, one entry a line, without empty ones: Wine's msiexec leaves behind the
# semicolon it added before a value it takes off.
path_entries() {
  scenario_wine 60 reg query "$environment_key" /v Path 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_[A-Z_]*SZ *//p' | tr ';' '\n' | sed '/^$/d'
}
# The event source's values, "NAME TYPE DATA" a line; nothing when the key is not there.
source_values() {
  scenario_wine 60 reg query "$source_key" 2>/dev/null | tr -d '\r' |
    sed -n 's/^ \{4\}\([A-Za-z]*\) \{4\}\(REG_[A-Z_]*\) \{4\}/\1 \2 /p' || true
}
# The folder where msiexec put the Start menu shortcuts, from its log. Windows puts a
# per-machine package's shortcuts in the all-users Start menu; Wine's msiexec in the user's.
menu_folder() {
  tr -d '\r' <"$1" | sed -n 's/^Property(S): ProgramMenuFolder = //p' | head -1
}
run_driver() {  # run_driver NAME: the script $SCENARIO_DIR/NAME.txt
  cp "$SCENARIO_DIR/$1.txt" "$(unix_path 'C:\driver.txt')"
  scenario_wine 120 'C:\dialog_driver.exe' 'C:\driver.txt' 'C:\shots' >"$SCENARIO_DIR/driver-$1.log" 2>&1 ||
    { cat "$SCENARIO_DIR/driver-$1.log" >&2; fail "the driver stopped in $1"; }
}
# The suite is installed as PACKAGE (its product code and version) and as nothing else.
check_installed() {
  local pkg=$1 product
  product=$(field "$pkg" Property ProductCode 2)
  read_entries
  [ "$(entries 'Network Setup Suite')" = "$product" ] ||
    fail "Add/Remove Programs entries after $(basename "$pkg"): $(entries 'Network Setup Suite' | tr '\n' ' ')"
  [ "$(entry_value "$product" DisplayVersion)" = "$(field "$pkg" Property ProductVersion 2)" ] ||
    fail "the entry shows version $(entry_value "$product" DisplayVersion)"
  [ "$(entry_value "$product" Publisher)" = "$(field "$pkg" Property Manufacturer 2)" ] ||
    fail "the entry shows publisher $(entry_value "$product" Publisher)"
  [ "$(entry_value "$product" InstallLocation)" = "$folder\\" ] ||
    fail "the entry shows the install folder $(entry_value "$product" InstallLocation)"
  local program
  for program in "${programs_list[@]}"; do
    cmp -s "$programs/$program.exe" "$(unix_path "$folder\\$program.exe")" ||
      fail "$folder\\$program.exe is not the package's program"
  done
  [ "$(find "$(unix_path "$folder")" -type f | wc -l)" -eq "${#programs_list[@]}" ] ||
    fail "the install folder holds more than the ${#programs_list[@]} programs"
  # The folder once, after what PATH held before the suite.
  [ "$(path_entries)" = "$system_path"$'\n'"$folder\\" ] ||
    fail "the system PATH is: $(path_entries | paste -sd ';')"
  if ! [ -f "$menu/IP Address Wizard.lnk" ] || ! [ -f "$menu/Loopback Adapter Installer.lnk" ]; then
    fail "the Start menu shortcuts are missing: $(ls "$menu")"
  fi
  # The event source, its message file the installed ipctl, and the records' folder.
  local expected_source="EventMessageFile REG_EXPAND_SZ $folder\ipctl.exe
TypesSupported REG_DWORD 0x7"
  [ "$(source_values)" = "$expected_source" ] || fail "the event source's key holds: $(source_values)"
  [ -d "$(unix_path "$records")" ] || fail "$records is not there"
}

# 1. A silent install: no question, no restart (3010 would say that one is needed).
system_path=$(path_entries)
[ -n "$system_path" ] || fail "the prefix has no system PATH"
started=$(date +%s%3N)
code=$(run_msiexec /i 'C:\packages\suite.msi' /qn /l*v 'C:\logs\install.log')
echo "silent install: $(($(date +%s%3N) - started)) ms"
[ "$code" -eq 0 ] || fail "the silent install ended with $code"
menu_windows=$(menu_folder "$logs/install.log")
menu=$(unix_path "${menu_windows%\\}")
check_installed "$packages/suite.msi"
icon=$(scenario_wine 60 reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *ProductIcon *REG_SZ *//p' | head -1)
if [ -z "$icon" ] || ! cmp -s "$(unix_path "$icon")" "$root/src/ipwizard/ipwizard.ico"; then
  fail "the entry's icon is not the wizard's: '$icon'"
fi
[ ! -s "$calls" ] || fail "something ran netsh during the install: $(cat "$calls")"
# What Wine answers for the records' folder's descriptor, beside ProgramData's own: Windows
# gives the folder the package's access list (O:BAG:SYD:PAI... of MsiLockPermissionsEx).
scenario_wine 60 'C:\security_text.exe' "$records" | tr -d '\r' >"$SCENARIO_DIR/records-folder.sddl"
scenario_wine 60 'C:\security_text.exe' 'C:\ProgramData' | tr -d '\r' >"$SCENARIO_DIR/programdata.sddl"
if cmp -s "$SCENARIO_DIR/records-folder.sddl" "$SCENARIO_DIR/programdata.sddl"; then
  echo "records folder: the same descriptor as ProgramData under Wine (no access list applied): $(
    cat "$SCENARIO_DIR/records-folder.sddl")"
else
  echo "records folder: $(cat "$SCENARIO_DIR/records-folder.sddl") (ProgramData: $(
    cat "$SCENARIO_DIR/programdata.sddl"))"
fi

# 2. The programs start from their shortcuts, as from the Start menu; loopctl runs its device
# tool from its own folder. The driver watches and closes them.
tool=0
scenario_wine 60 "$folder\\loopctl64.exe" get || tool=$?
[ "$tool" -eq 0 ] || fail "loopctl64 get from the install folder ended with $tool"
wizard_ids=$(winepath -w "$root/src/ipwizard/resource.h" 2>/dev/null)
loopctl_ids=$(winepath -w "$root/src/loopctl/resource.h" 2>/dev/null)
cat >"$SCENARIO_DIR/wizard.txt" <<SCRIPT
ids $wizard_ids
window Add/Remove IP Address Wizard
page IDC_NEXT IDC_CANCEL -IDC_BACK
shot 1-wizard-from-shortcut
click IDC_CANCEL
box IDYES Are you sure you want to stop the wizard?
gone
SCRIPT
cat >"$SCENARIO_DIR/loopctl.txt" <<SCRIPT
ids $loopctl_ids
window Install/remove loopback network adapter
expect IDC_STATE The loopback adapter is not installed.
enabled IDC_INSTALL 1
shot 2-loopctl-from-shortcut
click IDCANCEL
gone
SCRIPT
scenario_wine 60 start "$menu_windows\\IP Address Wizard.lnk"
run_driver wizard
scenario_wine 60 start "$menu_windows\\Loopback Adapter Installer.lnk"
run_driver loopctl

# ipctl by its name alone, as a script or a fleet tool calls it: a process started after the
# install finds it on the system PATH.
code=0
by_name=$(scenario_wine 60 cmd /c 'ipctl --help' 2>&1) || code=$?
if [ "$code" -ne 0 ] || ! grep -qF 'ipctl add    (--adapter ' <<<"$by_name"; then
  fail "ipctl by its name ended with $code: $by_name"
fi

# 3. Another build of the same version replaces the installed one.
code=$(run_msiexec /i 'C:\packages\rebuilt.msi' /qn /l*v 'C:\logs\rebuilt.log')
[ "$code" -eq 0 ] || fail "the other build of $version ended with $code"
check_installed "$packages/rebuilt.msi"
# A run's record, as the programs write them: it stays through what follows.
printf '{"operation": "add"}\n' >"$(unix_path "$record")"

# 4. A higher version upgrades in place.
started=$(date +%s%3N)
code=$(run_msiexec /i 'C:\packages\higher.msi' /qn /l*v 'C:\logs\upgrade.log')
echo "upgrade: $(($(date +%s%3N) - started)) ms"
[ "$code" -eq 0 ] || fail "the upgrade to $higher ended with $code"
check_installed "$packages/higher.msi"
[ -f "$(unix_path "$record")" ] || fail "the upgrade took the record away"
# Wine's msiexec removes the older version without UPGRADINGPRODUCTCODE (Windows sets it), so
# the older version's fwclean runs here under Wine; the tables show the condition.
: >"$calls"

# 5. The older version is refused: silently with 1603, and with a message box that says why
# when the installer may show one; Enter answers it, as a person would.
code=$(run_msiexec /i 'C:\packages\suite.msi' /qn /l*v 'C:\logs\older-silent.log')
[ "$code" -eq $((1603 & 255)) ] || fail "the older version's silent install ended with $code, not 1603"
check_installed "$packages/higher.msi"
scenario_wine 120 msiexec /i 'C:\packages\suite.msi' /qb >/dev/null 2>&1 &
refused=$!
printf '%s\n' 'boxcaption Install Failed' seebox 'shot 3-older-version-refused' >"$SCENARIO_DIR/refused.txt"
run_driver refused
message=$(scenario_wine 60 'C:\message_box.exe' 'Install Failed' | tr -d '\r')
refusal="A newer version of Network Setup Suite is already installed."
refusal+=" To install version $version, first uninstall the newer version."
[ "$message" = "$refusal" ] || fail "the refusal says: $message"
desktop=$(xdotool search --name 'Wine desktop' | head -1)
xdotool windowfocus --sync "$desktop" key Return
code=0
wait "$refused" || code=$?
[ "$code" -eq $((1603 & 255)) ] || fail "the older version's install ended with $code, not 1603"
check_installed "$packages/higher.msi"
[ ! -s "$calls" ] || fail "the refused install ran netsh: $(cat "$calls")"

# 6. A silent uninstall removes everything it installed, and fwclean ran before its file went.
started=$(date +%s%3N)
code=$(run_msiexec /x 'C:\packages\higher.msi' /qn /l*v 'C:\logs\uninstall.log')
echo "silent uninstall: $(($(date +%s%3N) - started)) ms"
[ "$code" -eq 0 ] || fail "the silent uninstall ended with $code"
[ ! -e "$(unix_path "$folder")" ] || fail "the install folder is still there: $(ls "$(unix_path "$folder")")"
if [ -e "$menu/IP Address Wizard.lnk" ] || [ -e "$menu/Loopback Adapter Installer.lnk" ]; then
  fail "the Start menu shortcuts are still there"
fi
read_entries
[ -z "$(entries 'Network Setup Suite')" ] || fail "the Add/Remove Programs entry is still there"
[ "$(path_entries)" = "$system_path" ] || fail "the system PATH after the uninstall is: $(path_entries | paste -sd ';')"
expected="netsh firewall delete allowedprogram \"$folder\\naxfw.exe\""
[ "$(tr -d '\r' <"$calls")" = "$expected" ] || fail "netsh received: $(cat "$calls")"
# The event source went with ipctl; the records outlive the programs.
[ -z "$(source_values)" ] || fail "the event source is still there: $(source_values)"
[ -f "$(unix_path "$record")" ] || fail "the uninstall took the record away"

# 7. Installed again over the records kept, and uninstalled once they are gone: the empty
# folder goes, and the suite's folder in ProgramData with it.
code=$(run_msiexec /i 'C:\packages\higher.msi' /qn /l*v 'C:\logs\again.log')
[ "$code" -eq 0 ] || fail "the install over the kept records ended with $code"
check_installed "$packages/higher.msi"
[ -f "$(unix_path "$record")" ] || fail "the install over the kept records took the record away"
rm "$(unix_path "$record")"
code=$(run_msiexec /x 'C:\packages\higher.msi' /qn /l*v 'C:\logs\uninstall-empty.log')
[ "$code" -eq 0 ] || fail "the uninstall with no record ended with $code"
[ ! -e "$(unix_path "$suite_data")" ] || fail "$suite_data is still there: $(ls -R "$(unix_path "$suite_data")")"
[ -z "$(source_values)" ] || fail "the event source is still there: $(source_values)"

cp "$logs"/*.log "$SCENARIO_DIR/"
mkdir -p "$SCENARIO_DIR/shots"
cp "$shots"/*.png "$SCENARIO_DIR/shots/"
echo "package lifecycle: passed"
