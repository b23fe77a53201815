// Turns fuzzer bytes into wide texts on the heap, each of exactly its own size, so that
// AddressSanitizer reports any read past a terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win.h"

using FuzzText = std::vector<WCHAR>;

// Splits data into texts at zero units (two bytes each; an odd last byte is dropped).
inline std::vector<FuzzText> SplitUnits(const std::uint8_t* data, std::size_t size,
                                        std::size_t maxTexts) {
  std::vector<FuzzText> texts(1);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    WCHAR unit;
    std::memcpy(&unit, data + i, sizeof(unit));
    if (unit != 0) {
      texts.back().push_back(unit);
      continue;
    }
    if (texts.size() == maxTexts) break;
    texts.emplace_back();
  }
  for (FuzzText& text : texts) {
    text.push_back(0);
    text.shrink_to_fit();
  }
  return texts;
}
