# shellcheck shell=bash
# Shared set-up of the commands in tools/ (test, run, release, bench, memcheck, fuzz). Sourced,
# not run:
#   suite_ensure_packages       installs what a fresh Debian 12 machine lacks (as root, or
#                               through sudo)
#   suite_build PRESET [TARGET...]
#                               configures and builds a CMake preset

SUITE_PACKAGES=(
  cmake ninja-build g++ googletest locales
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick fonts-wine fonts-ipafont-gothic fonts-liberation
  iproute2 python3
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

# suite_build PRESET [TARGET...]: configures the CMake preset PRESET and builds it (only the
# TARGETs when given) into build/PRESET, two jobs at a time: the development and CI machines
# have two cores. All output goes to build/PRESET-build.log; when either step fails, the
# log's last 40 lines and "PRESET: the build failed (whole log in LOG)" go to standard error
# and the status is 1.
suite_build() {
  local preset=$1 root log targets=()
  shift
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  log=build/$preset-build.log
  [ $# -eq 0 ] || targets=(--target "$@")
  mkdir -p "$root/build"
  if (cd "$root" && cmake --preset "$preset" && cmake --build --preset "$preset" -j 2 "${targets[@]}") \
    >"$root/$log" 2>&1; then
    return 0
  fi
  tail -40 "$root/$log" >&2
  echo "$preset: the build failed (whole log in $log)" >&2
  return 1
}
