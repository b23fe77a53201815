#!/usr/bin/env bash
# The suite's Windows Installer package, as administrators deploy it: what its tables hold,
# read with msiinfo: per machine and 64-bit into its own folder under Program Files, the five
# programs as built, the folder at the end of the system's PATH while ipctl is installed, the
# two Start menu shortcuts with their icons and descriptions, the Add/Remove Programs entry
# (name and publisher as the programs' version resources say, version, the wizard's icon, no
# help link), the major upgrade (one upgrade code for every version, older and same versions
# removed first, newer ones refused with a message), fwclean on uninstall (deferred, elevated,
# before the files go, its result ignored), nothing that restarts the machine, the event
# source "Network Setup Suite" of ipctl's component (its message file the installed ipctl.exe as
# REG_EXPAND_SZ, the three event types, the key removed whole at uninstall) and the records'
# folder in ProgramData, a component of its own, with its access list (MsiLockPermissionsEx,
# and no LockPermissions table beside it) and both its folders removed at uninstall when empty.
#   tables.sh MSI PROGRAM_DIR VERSION
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/package/common.sh
source "$here/common.sh"
usage='usage: tables.sh MSI PROGRAM_DIR VERSION'
package_args "$usage" "$@"
version=${3:?$usage}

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
  expect "files" "${#programs_list[@]}" "$(table "$pkg" File | wc -l)"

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

  # Environment: name, value, component. The system's variable ('*'), set when ipctl's component
  # is installed ('=') and taken off when it is removed ('-'): the folder after what PATH
  # holds ("[~];"), and only that part. The two actions that apply it run in the script.
  expect "the folder on the system PATH" "=-*PATH|[~];[INSTALLDIR]|ipctl" \
    "$(field "$pkg" Environment SuiteFolderOnPath 2 3 4)"
  expect "environment rows" 1 "$(table "$pkg" Environment | wc -l)"
  for name in WriteEnvironmentStrings RemoveEnvironmentStrings; do
    expect "$name between InstallInitialize and InstallFinalize" yes \
      "$([ "$(sequence InstallInitialize)" -lt "$(sequence "$name")" ] &&
        [ "$(sequence "$name")" -lt "$(sequence InstallFinalize)" ] && echo yes)"
  done

  # Registry: root (2, HKLM), key, name, value, component. "#%" makes REG_EXPAND_SZ, "#" a
  # REG_DWORD; the name "*" without a value makes the key and removes it whole at uninstall.
  local source_key='SYSTEM\CurrentControlSet\Services\EventLog\Application\Network Setup Suite'
  expect "the event source's rows" "2|$source_key|*||ipctl
2|$source_key|EventMessageFile|#%[#ipctl.exe]|ipctl
2|$source_key|TypesSupported|#7|ipctl" "$(table "$pkg" Registry | sort | cut -f2- | tr '\t' '|')"
  expect "registry rows" 3 "$(table "$pkg" Registry | wc -l)"
  expect "registry written after the files, removed before they go" yes \
    "$([ "$(sequence InstallFiles)" -lt "$(sequence WriteRegistryValues)" ] &&
      [ "$(sequence WriteRegistryValues)" -lt "$(sequence InstallFinalize)" ] &&
      [ "$(sequence InstallInitialize)" -lt "$(sequence RemoveRegistryValues)" ] &&
      [ "$(sequence RemoveRegistryValues)" -lt "$(sequence RemoveFiles)" ] && echo yes)"

  # The records' folder: [CommonAppDataFolder]Network Setup Suite\runs, made by a component of
  # its own (64-bit, the folder its key path), removed when empty at uninstall with the folder
  # above it, locked to Administrators and SYSTEM writing (owner Administrators, a protected
  # DACL, each entry inherited by files and subfolders).
  expect "the suite's folder in ProgramData" "CommonAppDataFolder|Network Setup Suite" \
    "$(field "$pkg" Directory SuiteDataFolder 2 3)"
  expect "the records' folder" "SuiteDataFolder|runs" "$(field "$pkg" Directory RunsFolder 2 3)"
  expect "records component" "{BF070642-CF78-494D-8C72-95FCB5B783C2}|RunsFolder|" \
    "$(field "$pkg" Component records 2 3 6)"
  attributes=$(field "$pkg" Component records 4)
  expect "records component is 64-bit" 256 $((attributes & 256))
  expect "records component in the feature" Suite \
    "$(table "$pkg" FeatureComponents | awk -F'\t' '$2 == "records" { print $1 }')"
  expect "the folder made" "RunsFolder	records" "$(table "$pkg" CreateFolder)"
  expect "the folders removed at uninstall when empty (2)" "RemoveRunsFolder|records||RunsFolder|2
RemoveSuiteDataFolder|records||SuiteDataFolder|2" "$(table "$pkg" RemoveFile | tr '\t' '|' | sort)"
  expect "the folder's access list" \
    "RecordsFolderAccess|RunsFolder|CreateFolder|O:BAG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)|" \
    "$(table "$pkg" MsiLockPermissionsEx | tr '\t' '|')"
  expect "no LockPermissions table beside it (Windows Installer 5.0 refuses both, 1941)" "" \
    "$(msiinfo tables "$pkg" | grep -x LockPermissions || true)"
  expect "the folder made in the script" yes \
    "$([ "$(sequence InstallInitialize)" -lt "$(sequence CreateFolders)" ] &&
      [ "$(sequence CreateFolders)" -lt "$(sequence InstallFinalize)" ] &&
      [ "$(sequence RemoveFiles)" -lt "$(sequence RemoveFolders)" ] && echo yes)"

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
