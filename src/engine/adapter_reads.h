// A fresh read of one adapter, found by its description (as a run finds it for every
// address): its IPv4 addresses, each with where duplicate address detection stands, and
// whether it can pass packets. What a run meets before it and the read-back after it are
// made from this read.
#pragma once

// Before any header that brings <cwchar> in: the SDK's strsafe.h renames its functions.
#include "platform/win.h"

#include <cstddef>
#include <memory>

#include "engine/change_outcome.h"

// Results of the reads of the adapters, shared with the front ends' own queries.
constexpr int QueryNoAdapter = 0;
constexpr int QueryFailed = -1;
constexpr int QueryOverLimit = -2;
constexpr int ListingComplete = 1;

// The IPv4 addresses of an adapter, each with where duplicate address detection stands.
struct AdapterAddressList {
  std::unique_ptr<FoundAddress[]> items;
  std::size_t count = 0;
  bool connected = true;  // its operational status is up: it can pass packets
};
// A fresh read of the IPv4 addresses of the adapter whose description is description, in
// the order the system lists them: ListingComplete, or QueryFailed when the read fails, the
// adapter is gone or description is null.
int ReadAdapterAddresses(const WCHAR* description, AdapterAddressList& list);
