#!/usr/bin/env bash
# set_load_config.sh EXE MAP: points the load configuration directory of the linked 64-bit
# program EXE at its _load_config_used (src/support/load_config.cpp), whose address the link
# map MAP gives, with the size the structure states, and sets the image's checksum again.
# GNU ld leaves that directory empty. Fails, leaving EXE as the link made it, when EXE is not
# a 64-bit image, MAP has no _load_config_used or its address is outside EXE's sections.
set -euo pipefail
exe=${1:?usage: set_load_config.sh EXE MAP} map=${2:?usage: set_load_config.sh EXE MAP}
fail() {
  echo "set_load_config.sh: $exe: $*" >&2
  exit 1
}
u32() { od -An -v -tu4 -j "$1" -N 4 "$exe" | tr -d ' '; }
u16() { od -An -v -tu2 -j "$1" -N 2 "$exe" | tr -d ' '; }
# put32 OFFSET VALUE: VALUE as four little-endian bytes at OFFSET of EXE.
put32() {
  local offset=$1 value=$2 i bytes=''
  for i in 0 1 2 3; do
    bytes+=$(printf '\\%03o' $(((value >> (8 * i)) & 255)))
  done
  # shellcheck disable=SC2059 # the format is the four bytes, as octal escapes
  printf "$bytes" | dd of="$exe" bs=1 seek="$offset" conv=notrunc status=none
}

pe=$(u32 60)
[ "$(u32 "$pe")" = 17744 ] || fail "no PE signature"                     # "PE\0\0"
optional=$((pe + 24))
[ "$(u16 "$optional")" = 523 ] || fail "not a 64-bit (PE32+) image"      # 0x20b
[ "$(u32 $((optional + 108)))" -ge 11 ] || fail "has no load configuration directory entry"
image_base=$(od -An -v -tu8 -j $((optional + 24)) -N 8 "$exe" | tr -d ' ')

address=$(sed -n 's/^ *0x\([0-9a-f]*\) *_load_config_used$/\1/p' "$map")
[ -n "$address" ] || fail "$map has no _load_config_used"
rva=$((16#$address - image_base))
# The file offset of that address, from the section headers (40 bytes each: virtual size at
# 8, address at 12, raw size at 16, raw offset at 20) after the optional header.
sections=$(u16 $((pe + 6)))
table=$((optional + $(u16 $((pe + 20)))))
offset=
for ((i = 0; i < sections; i++)); do
  header=$((table + 40 * i))
  start=$(u32 $((header + 12))) raw=$(u32 $((header + 16)))
  if [ "$rva" -ge "$start" ] && [ "$rva" -lt $((start + raw)) ]; then
    offset=$(($(u32 $((header + 20))) + rva - start))
  fi
done
[ -n "$offset" ] || fail "_load_config_used (RVA $rva) is in none of its sections"
size=$(u32 "$offset")
[ "$size" -ge 80 ] || fail "_load_config_used states a size of $size, too small for its load flags"

directory=$((optional + 112 + 8 * 10))
put32 "$directory" "$rva"
put32 $((directory + 4)) "$size"

# The checksum: the file's 16-bit words, the checksum field as zero, added with the carries
# folded back in, plus the file's length (a PE file's length is even).
checksum=$((optional + 64))
put32 "$checksum" 0
length=$(stat -c %s "$exe")
sum=$(od -An -v -tu2 "$exe" | awk '{ for (i = 1; i <= NF; i++) { s += $i; s = (s % 65536) + int(s / 65536) } } END { print s }')
put32 "$checksum" $((sum + length))
