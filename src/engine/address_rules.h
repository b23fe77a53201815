// The rules of an address run and its netsh command texts: address values, runs of
// consecutive addresses, their dotted texts and the one command per address. Pure integer
// and text work, no window and no network.
#pragma once

#include <cstdint>

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

constexpr int AddressTextChars = 16;  // "255.255.255.255" and a terminator
constexpr int CommandChars = 512;     // 511 units and a terminator

// What a change run does with each address.
enum class Operation : std::int32_t { Remove = 0, Add = 1 };

// The consecutive addresses start, start + 1, ... while below end = start + count modulo
// 2^32. A run whose end wraps past 255.255.255.255 holds no address.
struct AddressRun {
  std::uint32_t start;
  std::uint32_t end;
};
AddressRun MakeAddressRun(std::uint32_t start, std::uint32_t count);
std::uint32_t AddressRunLength(const AddressRun& run);

// "a.b.c.d", most significant octet first.
void FormatDottedQuad(std::uint32_t address, WCHAR (&text)[AddressTextChars]);

// Reads "a.b.c.d" whole: four decimal octets of 1 to 3 digits, 0 to 255, without leading
// zeros (which some readers take for octal), blanks or anything after the fourth. False, with
// value untouched, for anything else; a null text is not an address.
bool ParseDottedQuad(const WCHAR* text, std::uint32_t& value);

// Whether mask is a network mask: its set bits one run from the top, at least one of them.
bool MaskIsContiguous(std::uint32_t mask);
// The mask of a prefix length from 1 to 32 (0 for any other length); the prefix length of a
// contiguous mask.
std::uint32_t PrefixMask(std::uint32_t length);
std::uint32_t MaskPrefixLength(std::uint32_t mask);

// Whether an adapter's friendly name can stand between the double quotes of a command: it
// holds no double-quote and does not end with a backslash (either would end the quoted name
// early and pass the rest to netsh as arguments or as part of the name). Only as much of it
// as a command could hold is read; a null name cannot.
bool NameFitsQuotes(const WCHAR* friendlyName);

// The netsh command for one address: the add form for Operation::Add (with the mask, and
// with " skipassource=true" at its end when skipAsSource is set), the delete form otherwise.
// False, with an empty command, when the friendly name does not fit the quotes
// (NameFitsQuotes) or when the command would pass 511 units.
bool BuildNetshCommand(Operation operation, const WCHAR* friendlyName, const WCHAR* address,
                       const WCHAR* mask, WCHAR (&command)[CommandChars], bool skipAsSource = false);
