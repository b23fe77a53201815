// Inside simwin: what InitializeProcThreadAttributeList writes into the caller's memory, a
// mark that CreateProcessW checks and the handle list that UpdateProcThreadAttribute names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simwin/types.h"

namespace simwin::detail {

constexpr std::uint32_t AttributeListMark = 0x4154544C;
struct AttributeList {
  std::uint32_t mark;
  bool hasHandles;
  const HANDLE* handles;
  std::size_t handleCount;
};

}  // namespace simwin::detail
