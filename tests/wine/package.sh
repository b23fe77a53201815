#!/usr/bin/env bash
# The suite's Windows Installer package, as administrators deploy it:
#   package.sh tables MSI PROGRAM_DIR VERSION
#     what the package's tables hold, read with msiinfo: per machine and 64-bit into its own
#     folder under Program Files, the four programs as built, the two Start menu shortcuts
#     with their icons and descriptions, the Add/Remove Programs entry (name and publisher
#     as the programs' version resources say, version, the wizard's icon, no help link), the
#     major upgrade (one upgrade code for every version, older and same versions removed
#     first, newer ones refused with a message), fwclean on uninstall (deferred, elevated,
#     before the files go, its result ignored) and nothing that restarts the machine.
#   package.sh lifecycle MSI PROGRAM_DIR DRIVER_EXE MESSAGE_BOX_EXE
#     Wine's own msiexec with the real package, on a virtual desktop with the recording netsh
#     in place: a silent install puts the programs and the shortcuts in place, with one
#     Add/Remove Programs entry, and the windowed programs start from their shortcuts (loopctl
#     finds its device tool beside it); another build of the same version and then a higher
#     version (built here with build-msi.sh) each replace the installed one in place; an
#     older version is refused, silently with 1603 and otherwise with its message, answered
#     with the Enter key; a silent uninstall removes the files, the shortcuts and the entry,
#     and fwclean ran: netsh received the command for naxfw.exe in the install folder.
# MSI is the package that the build makes from PROGRAM_DIR's programs with
# packaging/build-msi.sh, as tools/release does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=tests/wine/lib.sh
source "$here/lib.sh"
usage='usage: package.sh tables MSI PROGRAM_DIR VERSION | lifecycle MSI PROGRAM_DIR DRIVER_EXE MESSAGE_BOX_EXE'
scenario=${1:?$usage}
msi=$(realpath "${2:?$usage}")
programs=$(realpath "${3:?$usage}")
programs_list=(ipwizard loopctl loopctl64 fwclean)
upgrade_code='{101E5AEF-6658-40F0-8620-47F461BCE1AE}'

# The rows of TABLE in PACKAGE, tab-separated, without msiinfo's three header lines, are read
# once into a file of the scenario's folder: table_file PACKAGE TABLE names it.
table_file() {
  TABLE_FILE="$SCENARIO_DIR/tables/$(basename "$1").$2"
  if ! [ -f "$TABLE_FILE" ]; then
    mkdir -p "$SCENARIO_DIR/tables"
    msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4 >"$TABLE_FILE"
  fi
}
table() {
  table_file "$1" "$2"
  cat "$TABLE_FILE"
}
# Fields N... of the row of TABLE in PACKAGE whose first field is KEY, joined by '|'; false
# when there is no such row.
field() {
  table_file "$1" "$2"
  local key=$3
  shift 3
  awk -F'\t' -v key="$key" -v fields="$*" '
    $1 == key { n = split(fields, f, " "); line = $f[1]
                for (i = 2; i <= n; i++) line = line "|" $f[i]
                print line; found = 1 }
    END { exit !found }' "$TABLE_FILE"
}
# A value of the programs' version resource, as windres shows it.
resource_value() {
  x86_64-w64-mingw32-windres -i "$programs/$1.exe" -O rc 2>/dev/null |
    sed -n "s/^ *VALUE \"$2\", \"\(.*\)\"\$/\1/p"
}

check_tables() {
  local pkg=$1 version=$2 failures=0
  expect() {  # expect WHAT EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
      echo "FAIL $1: expected '$2', got '$3'" >&2
      failures=$((failures + 1))
    fi
  }
  local product publisher
  product=$(resource_value ipwizard ProductName)
  publisher=$(resource_value ipwizard CompanyName)
  if [ -z "$product" ] || [ -z "$publisher" ]; then
    fail "the programs have no product name or company"
  fi

  expect "template (64-bit, English)" "Template: x64;1033" \
    "$(msiinfo suminfo "$pkg" | grep '^Template:')"
  expect "product name" "$product" "$(field "$pkg" Property ProductName 2)"
  expect "publisher" "$publisher" "$(field "$pkg" Property Manufacturer 2)"
  expect "product version" "$version" "$(field "$pkg" Property ProductVersion 2)"
  expect "upgrade code" "$upgrade_code" "$(field "$pkg" Property UpgradeCode 2)"
  expect "per machine" 1 "$(field "$pkg" Property ALLUSERS 2)"
  expect "entry's icon" ipwizard.ico "$(field "$pkg" Property ARPPRODUCTICON 2)"
  expect "nothing to modify" 1 "$(field "$pkg" Property ARPNOMODIFY 2)"
  expect "never restarts by itself" ReallySuppress "$(field "$pkg" Property REBOOT 2)"
  local name
  for name in ARPHELPLINK ARPURLINFOABOUT ARPURLUPDATEINFO ARPHELPTELEPHONE; do
    expect "no $name" "" "$(field "$pkg" Property "$name" 2 || true)"
  done

  # Directory: parent, name. Component: directory, attributes, key path. File: component,
  # name, size.
  expect "install folder" "ProgramFiles64Folder|Network Setup Suite" \
    "$(field "$pkg" Directory INSTALLDIR 2 3)"
  local program attributes
  for program in "${programs_list[@]}"; do
    expect "$program component" "INSTALLDIR|$program.exe" "$(field "$pkg" Component "$program" 3 6)"
    attributes=$(field "$pkg" Component "$program" 4)
    expect "$program component is 64-bit" 256 $((attributes & 256))
    expect "$program file" "$program|$program.exe|$(stat -c %s "$programs/$program.exe")" \
      "$(field "$pkg" File "$program.exe" 2 3 4)"
  done
  expect "files" 4 "$(table "$pkg" File | wc -l)"

  # Shortcut: directory, name, component, target (a file: not advertised), description, icon,
  # icon index.
  local wizard loopctl
  wizard=$(resource_value ipwizard FileDescription)
  loopctl=$(resource_value loopctl FileDescription)
  expect "wizard shortcut" \
    "ProgramMenuFolder|IP Address Wizard|ipwizard|[#ipwizard.exe]|$wizard|ipwizard.ico|0" \
    "$(field "$pkg" Shortcut WizardShortcut 2 3 4 5 7 9 10)"
  expect "loopctl shortcut" \
    "ProgramMenuFolder|Loopback Adapter Installer|loopctl|[#loopctl.exe]|$loopctl|loopctl.ico|0" \
    "$(field "$pkg" Shortcut LoopctlShortcut 2 3 4 5 7 9 10)"
  expect "shortcuts" 2 "$(table "$pkg" Shortcut | wc -l)"
  local icon
  for icon in ipwizard loopctl; do
    msiinfo extract "$pkg" "Icon.$icon.ico" >"$SCENARIO_DIR/$icon.ico"
    cmp -s "$SCENARIO_DIR/$icon.ico" "$root/src/$icon/$icon.ico" || expect "$icon icon" same different
  done

  # fwclean: an executable installed by the package (18) run from the script (0x400), not
  # impersonating (0x800), its result ignored (0x40), waited for (no 0x80).
  local type
  type=$(field "$pkg" CustomAction RemoveFirewallException 2)
  expect "fwclean action" "18 1024 2048 64 0 fwclean.exe" \
    "$((type & 63)) $((type & 1024)) $((type & 2048)) $((type & 64)) $((type & 128)) $(
      field "$pkg" CustomAction RemoveFirewallException 3)"
  expect "fwclean on uninstall only" 'REMOVE="ALL" AND NOT UPGRADINGPRODUCTCODE' \
    "$(field "$pkg" InstallExecuteSequence RemoveFirewallException 2)"
  sequence() { field "$pkg" InstallExecuteSequence "$1" 3; }
  expect "fwclean after InstallInitialize, before RemoveFiles" yes \
    "$([ "$(sequence InstallInitialize)" -lt "$(sequence RemoveFirewallException)" ] &&
      [ "$(sequence RemoveFirewallException)" -lt "$(sequence RemoveFiles)" ] && echo yes)"
  expect "older versions removed before this one is installed" yes \
    "$([ "$(sequence InstallValidate)" -lt "$(sequence RemoveExistingProducts)" ] &&
      [ "$(sequence RemoveExistingProducts)" -lt "$(sequence InstallInitialize)" ] && echo yes)"
  expect "related versions found before the launch conditions" yes \
    "$([ "$(sequence FindRelatedProducts)" -lt "$(sequence LaunchConditions)" ] && echo yes)"
  for name in ForceReboot ScheduleReboot; do
    expect "no $name" "" "$(sequence "$name" || true)"
  done

  # Upgrade: code, minimum, maximum, language, attributes, remove, property. 2 only detects,
  # 256 and 512 include the minimum and the maximum.
  local newer older
  newer=$(table "$pkg" Upgrade | awk -F'\t' '$7 == "NEWERVERSIONFOUND" { print $1 "|" $2 "|" $3 "|" $5 }')
  older=$(table "$pkg" Upgrade | awk -F'\t' '$7 == "OLDERVERSIONFOUND" { print $1 "|" $3 "|" $5 }')
  expect "newer versions detected" "$upgrade_code|$version||2" "$newer"
  expect "older and same versions replaced" "$upgrade_code|$version|512" \
    "${older%|*}|$((${older##*|} & 514))"
  expect "upgrade properties secure" "NEWERVERSIONFOUND;OLDERVERSIONFOUND" \
    "$(field "$pkg" Property SecureCustomProperties 2)"
  local refusal="A newer version of [ProductName] is already installed."
  refusal+=" To install version $version, first uninstall the newer version."
  expect "newer version refused" "$refusal" "$(field "$pkg" LaunchCondition 'NOT NEWERVERSIONFOUND' 2)"
  [ "$failures" -eq 0 ] || fail "$failures table checks failed in $(basename "$pkg")"
}

# MAJOR.MINOR.PATCH with PATCH one higher.
raised() {
  local version=$1
  echo "${version%.*}.$((${version##*.} + 1))"
}

case $scenario in
  tables)
    version=${4:?$usage}
    SCENARIO_DIR=$SUITE_SCENARIOS/package-tables
    rm -rf "$SCENARIO_DIR"
    mkdir -p "$SCENARIO_DIR"
    check_tables "$msi" "$version"
    # Another version from the same script: the same upgrade code, its own product code.
    higher=$(raised "$version")
    "$root/packaging/build-msi.sh" "$higher" "$programs" "$SCENARIO_DIR/higher.msi"
    check_tables "$SCENARIO_DIR/higher.msi" "$higher"
    [ "$(field "$msi" Property ProductCode 2)" != "$(field "$SCENARIO_DIR/higher.msi" Property ProductCode 2)" ] ||
      fail "two versions share a product code"
    echo "package tables: passed"
    exit 0
    ;;
  lifecycle)
    driver=$(realpath "${4:?$usage}")
    message_box=$(realpath "${5:?$usage}")
    ;;
  *) fail "no scenario $scenario" ;;
esac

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
scenario_requests "$shots"
version=$(field "$msi" Property ProductVersion 2)
higher=$(raised "$version")
cp "$msi" "$packages/suite.msi"
"$root/packaging/build-msi.sh" "$version" "$programs" "$packages/rebuilt.msi"
"$root/packaging/build-msi.sh" "$higher" "$programs" "$packages/higher.msi"

folder='C:\Program Files\Network Setup Suite'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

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
  [ "$(find "$(unix_path "$folder")" -type f | wc -l)" -eq 4 ] ||
    fail "the install folder holds more than the four programs"
  if ! [ -f "$menu/IP Address Wizard.lnk" ] || ! [ -f "$menu/Loopback Adapter Installer.lnk" ]; then
    fail "the Start menu shortcuts are missing: $(ls "$menu")"
  fi
}

# 1. A silent install: no question, no restart (3010 would say that one is needed).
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

# 3. Another build of the same version replaces the installed one.
code=$(run_msiexec /i 'C:\packages\rebuilt.msi' /qn /l*v 'C:\logs\rebuilt.log')
[ "$code" -eq 0 ] || fail "the other build of $version ended with $code"
check_installed "$packages/rebuilt.msi"

# 4. A higher version upgrades in place.
started=$(date +%s%3N)
code=$(run_msiexec /i 'C:\packages\higher.msi' /qn /l*v 'C:\logs\upgrade.log')
echo "upgrade: $(($(date +%s%3N) - started)) ms"
[ "$code" -eq 0 ] || fail "the upgrade to $higher ended with $code"
check_installed "$packages/higher.msi"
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
expected="netsh firewall delete allowedprogram \"$folder\\naxfw.exe\""
[ "$(tr -d '\r' <"$calls")" = "$expected" ] || fail "netsh received: $(cat "$calls")"

cp "$logs"/*.log "$SCENARIO_DIR/"
mkdir -p "$SCENARIO_DIR/shots"
cp "$shots"/*.png "$SCENARIO_DIR/shots/"
echo "package lifecycle: passed"
