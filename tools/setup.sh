# shellcheck shell=bash
# Shared set-up of tools/test and tools/run: installs what a fresh Debian 12 machine lacks.
# Sourced, not run.

SUITE_PACKAGES=(
  cmake ninja-build g++ googletest locales
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth x11-utils xdotool imagemagick fonts-wine fonts-ipafont-gothic fonts-liberation
  iproute2
  msitools wixl osslsigncode openssl shellcheck
  clang libclang-rt-14-dev
  valgrind zip unzip libbenchmark-dev
)

suite_missing_packages() {
  local p missing=()
  for p in "${SUITE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

suite_ensure_packages() {
  local missing
  missing=$(suite_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=
  if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install: $missing" >&2; return 1; }
    sudo=sudo
  fi
  # shellcheck disable=SC2086 # one word a package
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
}
