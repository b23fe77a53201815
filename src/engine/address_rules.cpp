#include "engine/address_rules.h"

#include "support/bounded_text.h"

AddressRun MakeAddressRun(std::uint32_t start, std::uint32_t count) {
  return AddressRun{start, start + count};
}

std::uint32_t AddressRunLength(const AddressRun& run) {
  return run.start < run.end ? run.end - run.start : 0;
}

void FormatDottedQuad(std::uint32_t address, WCHAR (&text)[AddressTextChars]) {
  TextBuilder builder = StartText(text, AddressTextChars);
  AppendDecimal(builder, address >> 24);
  AppendText(builder, TEXT("."));
  AppendDecimal(builder, (address >> 16) & 0xFF);
  AppendText(builder, TEXT("."));
  AppendDecimal(builder, (address >> 8) & 0xFF);
  AppendText(builder, TEXT("."));
  AppendDecimal(builder, address & 0xFF);
}

bool ParseDottedQuad(const WCHAR* text, std::uint32_t& value) {
  if (text == nullptr) return false;
  std::uint32_t result = 0;
  const WCHAR* at = text;
  for (int octet = 0; octet < 4; ++octet) {
    if (octet > 0 && *at++ != TEXT('.')) return false;
    std::uint32_t part = 0;
    int digits = 0;
    while (*at >= TEXT('0') && *at <= TEXT('9')) {
      if (++digits > 3) return false;
      part = part * 10 + static_cast<std::uint32_t>(*at - TEXT('0'));
      ++at;
    }
    const bool leadingZero = digits > 1 && at[-digits] == TEXT('0');
    if (digits == 0 || leadingZero || part > 255) return false;
    result = result << 8 | part;
  }
  if (*at != 0) return false;
  value = result;
  return true;
}

bool MaskIsContiguous(std::uint32_t mask) {
  // The complement of a contiguous mask is a run of low bits: adding one clears all of them.
  const std::uint32_t rest = ~mask;
  return mask != 0 && (rest & (rest + 1)) == 0;
}

std::uint32_t PrefixMask(std::uint32_t length) {
  if (length < 1 || length > 32) return 0;
  return length == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> length);
}

std::uint32_t MaskPrefixLength(std::uint32_t mask) {
  std::uint32_t length = 0;
  while (length < 32 && (mask & (0x80000000u >> length)) != 0) ++length;
  return length;
}

bool NameFitsQuotes(const WCHAR* friendlyName) {
  if (friendlyName == nullptr) return false;
  // Only as much of the name as could fit is read. A quote in it would end the quoting, and
  // so would backslashes at its end: under the command-line rules the child parses by, they
  // escape the closing quote, and the rest of the line becomes part of the name.
  const std::size_t nameLength = BoundedLength(friendlyName, CommandChars);
  for (std::size_t i = 0; i < nameLength; ++i) {
    if (friendlyName[i] == TEXT('"')) return false;
  }
  return nameLength == 0 || friendlyName[nameLength - 1] != TEXT('\\');
}

bool BuildNetshCommand(Operation operation, const WCHAR* friendlyName, const WCHAR* address,
                       const WCHAR* mask, WCHAR (&command)[CommandChars], bool skipAsSource) {
  TextBuilder builder = StartText(command, CommandChars);
  if (friendlyName == nullptr || address == nullptr || (operation == Operation::Add && mask == nullptr)) {
    return false;
  }
  if (!NameFitsQuotes(friendlyName)) return false;
  if (operation == Operation::Add) {
    AppendText(builder, TEXT("netsh interface ip add address name=\""));
    AppendText(builder, friendlyName);
    AppendText(builder, TEXT("\" addr="));
    AppendText(builder, address);
    AppendText(builder, TEXT(" mask="));
    AppendText(builder, mask);
    if (skipAsSource) AppendText(builder, TEXT(" skipassource=true"));
  } else {
    AppendText(builder, TEXT("netsh interface ip delete address name=\""));
    AppendText(builder, friendlyName);
    AppendText(builder, TEXT("\" addr="));
    AppendText(builder, address);
  }
  if (builder.overflow) {
    command[0] = 0;
    return false;
  }
  return true;
}
