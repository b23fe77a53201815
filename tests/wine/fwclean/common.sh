# shellcheck shell=bash
# The shared part of the fwclean scenarios (tests/wine/fwclean/<scenario>.sh); sourced by
# each, which runs with set -euo pipefail as SCRIPT FWCLEAN_EXE.
#   fwclean_setup NAME "$@"   the scenario's prefix with fwclean.exe in $folder, a folder
#                             with spaces; the recording double's log ($log) named
# fwclean is started as a user would.

FWCLEAN_WINE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tests/wine/lib.sh
source "$FWCLEAN_WINE_DIR/lib.sh"

folder='C:\Program Files\Firewall Tool'

fwclean_setup() {
  scenario=$1
  local fwclean=${2:?usage: $1.sh FWCLEAN_EXE}
  scenario_begin "fwclean-$scenario"
  mkdir -p "$(unix_path "$folder")"
  cp "$fwclean" "$(unix_path "$folder\\fwclean.exe")"
  export DOUBLE_LOG='C:\netsh-calls.log' DOUBLE_INFO='C:\netsh-info.log'
  # shellcheck disable=SC2034 # read by the scenario scripts
  log=$(unix_path "$DOUBLE_LOG")
}
