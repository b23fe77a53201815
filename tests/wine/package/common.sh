# shellcheck shell=bash
# The shared part of the package's tests (tests/wine/package/tables.sh and lifecycle.sh):
# the paths, the package's upgrade code, and readers of its tables. Sourced by each, which
# runs with set -euo pipefail. MSI is the package that the build makes from PROGRAM_DIR's
# programs with packaging/build-msi.sh, as tools/release does.
#   package_args USAGE MSI PROGRAM_DIR   $msi and $programs, as full paths

PACKAGE_WINE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tests/wine/lib.sh
source "$PACKAGE_WINE_DIR/lib.sh"
# shellcheck disable=SC2034 # read by the test scripts
{
  root=$(cd "$PACKAGE_WINE_DIR/../.." && pwd)
  programs_list=(ipwizard loopctl loopctl64 fwclean ipctl)
  upgrade_code='{101E5AEF-6658-40F0-8620-47F461BCE1AE}'
}

package_args() {
  # shellcheck disable=SC2034 # read by the test scripts
  msi=$(realpath "${2:?$1}")
  programs=$(realpath "${3:?$1}")
}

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

# MAJOR.MINOR.PATCH with PATCH one higher.
raised() {
  local version=$1
  echo "${version%.*}.$((${version##*.} + 1))"
}
