// The ANSI conversion through the platform's converter in code page 1252, 932 or 65001
// (chosen by the first byte), with the converter's second call failing when the input says
// so: the result is null or a terminated text with one more zero byte after it, never
// longer than the converter can produce, and ASCII text comes back unchanged.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_text.h"
#include "simwin/control.h"
#include "support/textconv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const UINT pages[] = {1252, 932, 65001};
  simwin::ResetMachine();
  simwin::SetThreadCodePage(pages[(data[0] & 0x7F) % 3]);
  const bool failing = (data[0] & 0x80) != 0;
  if (failing) simwin::FailCall("WideCharToMultiByte", ERROR_INSUFFICIENT_BUFFER, 2);
  FuzzText text = SplitUnits(data + 1, size - 1, 1)[0];
  std::unique_ptr<char[]> ansi(WideToAnsi(text.data()));

  if (failing) {
    if (ansi != nullptr) std::abort();
    return 0;
  }
  if (ansi == nullptr) std::abort();
  const std::size_t length = std::strlen(ansi.get());
  if (ansi[length + 1] != 0) std::abort();  // the extra zero byte, inside the block
  const std::size_t units = text.size() - 1;
  if (length > units * 3) std::abort();
  bool ascii = true;
  for (std::size_t i = 0; i < units; ++i) ascii = ascii && text[i] < 0x80;
  if (ascii) {
    if (length != units) std::abort();
    for (std::size_t i = 0; i < units; ++i) {
      if (static_cast<unsigned char>(ansi[i]) != text[i]) std::abort();
    }
  }
  return 0;
}
