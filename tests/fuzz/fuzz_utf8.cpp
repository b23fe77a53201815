// The UTF-8 encoder at every capacity up to past the full length: it stores a prefix of
// whole characters of the full encoding and a terminator, nothing past the capacity (each
// buffer is a heap block of exactly that size), and stops only where the next character
// would not fit.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_text.h"
#include "support/textconv.h"

namespace {

// Size of the UTF-8 sequence that starts with lead.
std::size_t SequenceSize(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 512) return 0;  // every capacity is tried: keep it quadratic in little
  FuzzText text = SplitUnits(data, size, 1)[0];
  std::unique_ptr<char[]> full(WideToUtf8(text.data()));
  const std::size_t length = std::strlen(full.get());
  if (EncodeUtf8(nullptr, 0, text.data()) != length) std::abort();

  for (std::size_t capacity = 1; capacity <= length + 2; ++capacity) {
    std::unique_ptr<char[]> buffer(new char[capacity]);
    const std::size_t written = EncodeUtf8(buffer.get(), capacity, text.data());
    if (written >= capacity || buffer[written] != 0) std::abort();
    if (std::memcmp(buffer.get(), full.get(), written) != 0) std::abort();
    const unsigned char next = static_cast<unsigned char>(full[written]);
    if ((next & 0xC0) == 0x80) std::abort();  // a character was cut
    if (next != 0 && written + SequenceSize(next) <= capacity - 1) std::abort();  // stopped early
  }
  return 0;
}
