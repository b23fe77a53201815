// The two read-only queries of the IPv4 configuration, each a fresh query: the adapters
// the adapter page offers (GetAdaptersAddresses, whose UTF-16 descriptions are the ones the
// change run finds the adapter by again) and the addresses of one of them (GetAdaptersInfo).
// Results: 1 done (QueryAdapterList: the number of adapters stored), 0 no adapter, -1 the
// query failed (or the adapter is gone), -2 the listing passed its limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/adapter_reads.h"
#include "ipwizard/wizard_state.h"

constexpr int ListingChars = 20000;  // the listing buffer the pages pass
constexpr int ListingLimit = 19900;  // no line is appended to a listing longer than this

// Replaces the state's adapter table with every adapter the system reports, in its order,
// by description and IPv4 interface index, but the loopback interface; the number stored,
// 0 or -1. The table is left as it was when the query gives no adapter or fails.
int QueryAdapterList(WizardState& state);

// Appends one line per IPv4 address of the adapter whose index is selectedIndex, each
// followed by CR LF, to listing, a zero-filled buffer of ListingChars units; 1, 0, -1 or
// -2.
int ListAdapterAddresses(const WizardState& state, WCHAR* listing);
