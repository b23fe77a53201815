#!/usr/bin/env bash
# Packs a Windows build's programs as they ship: packaging/make-dist.sh BUILD_DIR DIST_DIR
# (tools/release: build/release and dist; the Wine tests pack the windows build the same way).
#   1. each program is checked by tests/wine/check_program.sh (with the link map beside it in
#      BUILD_DIR): its subsystem, Windows 7, Known DLLs only, terminal-server aware, the stack
#      protector, its manifest's execution level and DPI awareness, its version resource with the
#      build's version, its own part (the file less a specified picture) within its limit;
#   2. with a certificate (packaging/signing.sh), each program is signed and verified;
#   3. the programs go into network-setup-suite-<version>.zip (reproducible: its files carry
#      the time of the last commit) and network-setup-suite-<version>-x64.msi
#      (packaging/build-msi.sh), which is then signed and verified too.
# All of it is made in a folder under BUILD_DIR and takes DIST_DIR's place only when
# everything succeeded: after a failure DIST_DIR is empty, never half signed. The exit code is
# 0 only when all is well.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: make-dist.sh BUILD_DIR DIST_DIR"
build=${1:?$usage} dist=${2:?$usage}
# shellcheck source=packaging/signing.sh
source "$root/packaging/signing.sh"

# program, its subsystem (gui or console), its manifest's execution level, the limit of its
# own part in bytes and the resource that does not count as its own (- for none; the same
# limits as the *.program tests in tests/wine); each program is built in src/<program>/ from
# its resource script <program>.rc
programs=(
  "ipwizard gui requireAdministrator 188416 bitmap:132"
  "loopctl gui requireAdministrator 81920 -"
  "loopctl64 gui none 40960 -"
  "fwclean gui asInvoker 32768 -"
  "ipctl console asInvoker 163840 -"
)

rm -rf "$dist"
mkdir -p "$dist"
version=$(cat "$build/suite-version.txt" 2>/dev/null) ||
  { echo "release: $build has no suite-version.txt: not a configured build"; exit 1; }
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)
signing_prepare || exit 1
stage=$(mktemp -d "$build/dist-stage.XXXXXX")
trap 'signing_finish; rm -rf "$stage"' EXIT
chmod 755 "$stage"

failed=0
shipped=()
for entry in "${programs[@]}"; do
  read -r name subsystem level limit aside <<<"$entry"
  size_options=(--own-size "$limit")
  [ "$aside" = - ] || size_options+=(--set-aside "$aside")
  exe=$build/src/$name/$name.exe
  description=$(sed -n 's/^#define PROGRAM_DESCRIPTION "\(.*\)"/\1/p' "$root/src/$name/$name.rc")
  if ! cp "$exe" "$stage/" 2>/dev/null; then
    echo "release: $exe is missing"
    failed=$((failed + 1))
    continue
  fi
  "$root/tests/wine/check_program.sh" "${size_options[@]}" --map "$exe.map" "$stage/$name.exe" "$subsystem" "$level" \
    "$description" "$version" ||
    { failed=$((failed + 1)); continue; }
  if [ "$SUITE_SIGNING" = 1 ]; then
    signing_sign "$stage/$name.exe" "$description" || exit 1
  fi
  touch -d "@$stamp" "$stage/$name.exe"
  shipped+=("$name.exe")
done
[ "$failed" -eq 0 ] || { echo "release: $failed programs failed their checks"; exit 1; }

zipfile=network-setup-suite-$version.zip
msi=network-setup-suite-$version-x64.msi
(cd "$stage" && zip -q -X "$zipfile" "${shipped[@]}") || { echo "release: zip failed"; exit 1; }
"$root/packaging/build-msi.sh" "$version" "$stage" "$stage/$msi" ||
  { echo "release: the Windows Installer package could not be built"; exit 1; }
if [ "$SUITE_SIGNING" = 1 ]; then
  signing_sign "$stage/$msi" "Network Setup Suite $version" || exit 1
fi
touch -d "@$stamp" "$stage/$zipfile" "$stage/$msi"

if ! rmdir "$dist" || ! mv "$stage" "$dist"; then
  echo "release: could not move the result to $dist"
  exit 1
fi
ls -l "$dist"
if [ "$SUITE_SIGNING" = 1 ]; then
  state="signed and verified"
else
  state="not signed"
fi
echo "release: $dist/$zipfile and $dist/$msi with ${#shipped[@]} programs, $state, all checks passed"
