#!/usr/bin/env bash
# The english scenario's road with the texts in Japanese under a Japanese user locale
# (captions stay English); Alt+F4 ends the program with 0.
#   japanese.sh LOOPCTL_EXE LOOPCTL64_EXE TEST_INF DRIVER_EXE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/loopctl/common.sh
source "$here/common.sh"
loopctl_setup japanese ja "$@"
loopctl_beside_tool
loopctl_road 'keys alt+F4'
loopctl_drive
loopctl_end
echo "loopctl $scenario: passed"
