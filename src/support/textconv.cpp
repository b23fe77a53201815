#include "support/textconv.h"

#include <cstdint>

std::size_t EncodeUtf8(char* destination, std::size_t capacity, const WCHAR* text) {
  const bool storing = capacity != 0;
  const std::size_t limit = storing ? capacity - 1 : SIZE_MAX;
  std::size_t written = 0;
  const WCHAR* p = text;
  while (p != nullptr && *p != 0) {
    if (written >= limit) break;
    const std::uint32_t u = static_cast<std::uint16_t>(p[0]);
    unsigned char bytes[4];
    std::size_t size;
    std::size_t consumed = 1;
    if ((u & 0xFC00) == 0xD800 && (static_cast<std::uint16_t>(p[1]) & 0xFC00) == 0xDC00) {
      const std::uint32_t c = (u << 10) + static_cast<std::uint16_t>(p[1]) - 0x35FDC00u;
      bytes[0] = static_cast<unsigned char>(0xF0 + (c >> 18));
      bytes[1] = static_cast<unsigned char>(0x80 + ((c >> 12) & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 + ((c >> 6) & 0x3F));
      bytes[3] = static_cast<unsigned char>(0x80 + (c & 0x3F));
      size = 4;
      consumed = 2;
    } else if (u < 0x80) {
      bytes[0] = static_cast<unsigned char>(u);
      size = 1;
    } else if (u < 0x800) {
      bytes[0] = static_cast<unsigned char>(0xC0 + (u >> 6));
      bytes[1] = static_cast<unsigned char>(0x80 + (u & 0x3F));
      size = 2;
    } else {
      // Also every unpaired surrogate: written as the sequence of its own value.
      bytes[0] = static_cast<unsigned char>(0xE0 + (u >> 12));
      bytes[1] = static_cast<unsigned char>(0x80 + ((u >> 6) & 0x3F));
      bytes[2] = static_cast<unsigned char>(0x80 + (u & 0x3F));
      size = 3;
    }
    // A character either fits whole, leaving room for the terminator, or ends the text.
    if (written + size - 1 >= limit) break;
    if (storing) {
      for (std::size_t i = 0; i < size; ++i) destination[written + i] = static_cast<char>(bytes[i]);
    }
    written += size;
    p += consumed;
  }
  if (storing) destination[written] = 0;
  return written;
}

char* WideToUtf8(const WCHAR* text) {
  const std::size_t length = EncodeUtf8(nullptr, 0, text);
  char* result = new char[length + 1];
  EncodeUtf8(result, length + 1, text);
  return result;
}

char* WideToAnsi(const WCHAR* text) {
  if (text == nullptr) return nullptr;
  // The size counts the terminator, since the source length is -1.
  const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size < 1) return nullptr;
  char* result = new char[static_cast<std::size_t>(size) + 1];
  if (WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, result, size, nullptr, nullptr) == 0) {
    // The buffer holds nothing defined; hand back no text rather than garbage.
    delete[] result;
    return nullptr;
  }
  result[size] = 0;
  return result;
}
