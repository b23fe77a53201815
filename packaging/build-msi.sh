#!/usr/bin/env bash
# Builds the suite's Windows Installer package from packaging/suite.wxs with wixl:
#   packaging/build-msi.sh VERSION PROGRAM_DIR OUTPUT
# VERSION is MAJOR.MINOR.PATCH (the project's version; a test passes a raised one), PROGRAM_DIR
# holds the five programs as they ship (signed already when the release signs them). The
# product name and publisher come from cmake/suite_version.h.in and the shortcuts'
# descriptions from the programs' resource scripts, so that the package says what the
# programs' version resources say. OUTPUT appears only once the whole package is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: build-msi.sh VERSION PROGRAM_DIR OUTPUT"
version=${1:?$usage} programs=${2:?$usage} output=${3:?$usage}

fail() {
  echo "build-msi: $*" >&2
  exit 1
}

# Windows Installer compares three fields, the first two at most 255, the third at most 65535.
if ! [[ $version =~ ^(0|[1-9][0-9]{0,2})\.(0|[1-9][0-9]{0,2})\.(0|[1-9][0-9]{0,4})$ ]] ||
  [ "${BASH_REMATCH[1]}" -gt 255 ] || [ "${BASH_REMATCH[2]}" -gt 255 ] ||
  [ "${BASH_REMATCH[3]}" -gt 65535 ]; then
  fail "version '$version' is not MAJOR.MINOR.PATCH (at most 255.255.65535)"
fi

# The value of '#define NAME "value"' in FILE.
defined() {
  local value
  value=$(sed -n "s/^#define $2 \"\(.*\)\"\$/\1/p" "$root/$1")
  [ -n "$value" ] || fail "$1 defines no $2"
  echo "$value"
}
product=$(defined cmake/suite_version.h.in SUITE_PRODUCT_NAME)
publisher=$(defined cmake/suite_version.h.in SUITE_COMPANY_NAME)
wizard=$(defined src/ipwizard/ipwizard.rc PROGRAM_DESCRIPTION)
loopctl=$(defined src/loopctl/loopctl.rc PROGRAM_DESCRIPTION)

# wixl takes its sources by names relative to the folder it runs in.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for program in ipwizard loopctl loopctl64 fwclean ipctl; do
  [ -f "$programs/$program.exe" ] || fail "$programs/$program.exe is missing"
  cp "$programs/$program.exe" "$work/"
done
cp "$root/src/ipwizard/ipwizard.ico" "$root/src/loopctl/loopctl.ico" "$root/packaging/suite.wxs" "$work/"
if ! (cd "$work" && wixl -a x64 -o suite.msi -D "Version=$version" -D "ProductName=$product" \
  -D "Manufacturer=$publisher" -D "WizardDescription=$wizard" -D "LoopctlDescription=$loopctl" \
  suite.wxs) >"$work/wixl.log" 2>&1; then
  cat "$work/wixl.log" >&2
  fail "wixl could not build the package"
fi
# wixl 0.101 ignores IncludeMaximum: the row that finds the same or an older version gets
# msidbUpgradeAttributesVersionMaxInclusive (512) here, so that another build of this version
# replaces the installed one and is not installed beside it. Rows are tab-separated, CRLF.
row() {
  msiinfo export "$work/suite.msi" Upgrade | tr -d '\r' | awk -F'\t' -v field="$1" \
    '$7 == "OLDERVERSIONFOUND" { print $field }'
}
[ "$(row 3)" = "$version" ] || fail "the package has no upgrade row for older versions"
attributes=$(row 5)
if [ $((attributes & 512)) -eq 0 ]; then
  # shellcheck disable=SC2016 # the backquotes are SQL's
  columns='`UpgradeCode`, `VersionMin`, `VersionMax`, `Attributes`, `ActionProperty`'
  values="'$(row 1)', '$(row 2)', '$version', $((attributes | 512)), 'OLDERVERSIONFOUND'"
  # shellcheck disable=SC2016
  msibuild "$work/suite.msi" -q 'DELETE FROM `Upgrade` WHERE `ActionProperty` = '"'OLDERVERSIONFOUND'" ||
    fail "could not correct the upgrade table"
  # shellcheck disable=SC2016
  msibuild "$work/suite.msi" -q 'INSERT INTO `Upgrade` ('"$columns) VALUES ($values)" ||
    fail "could not correct the upgrade table"
fi
# wixl 0.101 has no Environment element: the suite's folder is put at the end of the system's
# PATH here, by a row of ipctl's component. In its name '=' sets the variable when the
# component is installed, '-' takes the value off when it is removed, '*' makes it the
# machine's variable rather than the user's; "[~];" in its value keeps what the variable holds
# and adds the folder after a semicolon, and only that part is taken off again. The two
# actions that apply the table go where the standard sequence has them: the removal before
# the files go, the writing after they are in place.
# shellcheck disable=SC2016 # the backquotes are SQL's
environment_table='CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL
  LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)'
# shellcheck disable=SC2016
path_row='INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`)
  VALUES ('"'SuiteFolderOnPath', '=-*PATH', '[~];[INSTALLDIR]', 'ipctl')"
# shellcheck disable=SC2016
action='INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES '
msibuild "$work/suite.msi" -q "$environment_table" -q "$path_row" \
  -q "$action('RemoveEnvironmentStrings', 3300)" -q "$action('WriteEnvironmentStrings', 5200)" ||
  fail "could not add the folder's entry of the system PATH"
# The event source "Network Setup Suite" in the Application log, rows of ipctl's component:
# its message file, the installed ipctl.exe, as REG_EXPAND_SZ ("#%"), as the event log service
# reads EventMessageFile; the three event types it reports (error, warning, information: 7, a
# REG_DWORD by "#"); and the key's own row (name "*", no value), which makes the key at install
# and removes it, with all it holds, when the component is uninstalled. wixl 0.101 writes every
# string as REG_SZ, ignores a key's Action and ends each key with a backslash: the three rows
# are written here, in one place, with the two actions that apply the table where the standard
# sequence has them (wixl adds them only for a package of its own registry rows): the removal
# before the files go, the writing after they are in place.
source_key='SYSTEM\CurrentControlSet\Services\EventLog\Application\Network Setup Suite'
# shellcheck disable=SC2016 # the backquotes are SQL's
registry_row='INSERT INTO `Registry` (`Registry`, `Root`, `Key`, `Name`, `Value`, `Component_`) VALUES '
# shellcheck disable=SC2016
key_row='INSERT INTO `Registry` (`Registry`, `Root`, `Key`, `Name`, `Component_`) VALUES '
msibuild "$work/suite.msi" \
  -q "$registry_row('EventSourceMessageFile', 2, '$source_key', 'EventMessageFile', '#%[#ipctl.exe]', 'ipctl')" \
  -q "$registry_row('EventSourceTypes', 2, '$source_key', 'TypesSupported', '#7', 'ipctl')" \
  -q "$key_row('EventSourceKey', 2, '$source_key', '*', 'ipctl')" \
  -q "$action('RemoveRegistryValues', 2600)" -q "$action('WriteRegistryValues', 5000)" ||
  fail "could not add the event source's rows"
# The records' folder. wixl 0.101 ignores a RemoveFolder's Directory: the row that removes the
# folder above the records' ("Network Setup Suite" in ProgramData) when it is empty at
# uninstall is added here, after the records' own, so that the records' folder goes first.
# Its access list (MsiLockPermissionsEx, Windows Installer 5.0; wixl writes no such table, and
# no LockPermissions table, which must not be in the same package): owned by Administrators,
# a protected DACL, so that none of ProgramData's inheritable entries (which let Users create
# files and folders) flows in, with SYSTEM and Administrators in full control and Users
# reading and running, each entry inherited by files and subfolders.
records_sddl='O:BAG:SYD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)'
# shellcheck disable=SC2016
lock_table='CREATE TABLE `MsiLockPermissionsEx` (`MsiLockPermissionsEx` CHAR(72) NOT NULL,
  `LockObject` CHAR(72) NOT NULL, `Table` CHAR(32) NOT NULL, `SDDLText` CHAR(0) NOT NULL,
  `Condition` CHAR(255) PRIMARY KEY `MsiLockPermissionsEx`)'
# shellcheck disable=SC2016
lock_row='INSERT INTO `MsiLockPermissionsEx` (`MsiLockPermissionsEx`, `LockObject`, `Table`, `SDDLText`)
  VALUES '"('RecordsFolderAccess', 'RunsFolder', 'CreateFolder', '$records_sddl')"
# shellcheck disable=SC2016
remove_row='INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `DirProperty`, `InstallMode`)
  VALUES '"('RemoveSuiteDataFolder', 'records', 'SuiteDataFolder', 2)"
msibuild "$work/suite.msi" -q "$lock_table" -q "$lock_row" -q "$remove_row" ||
  fail "could not add the records folder's access list"
mkdir -p "$(dirname "$output")"
cp "$work/suite.msi" "$output.part"
mv -f "$output.part" "$output"
