// The two read-only queries of the IPv4 configuration, both through GetAdaptersInfo, each a
// fresh query. Results: 1 done (QueryAdapterList: the number of adapters stored), 0 no
// adapter, -1 the query failed (or the adapter is gone), -2 the listing passed its limit.
#pragma once

#include "ipwizard/wizard_state.h"

constexpr int QueryNoAdapter = 0;
constexpr int QueryFailed = -1;
constexpr int QueryOverLimit = -2;
constexpr int ListingComplete = 1;

constexpr int ListingChars = 20000;  // the listing buffer the pages pass
constexpr int ListingLimit = 19900;  // no line is appended to a listing longer than this

// Fills adapterNames and adapterIndexes with up to 11 adapters, in the order the system
// reports them; the number stored, 0 or -1.
int QueryAdapterList(WizardState& state);

// Appends one line per IPv4 address of the adapter whose index is selectedIndex, each
// followed by CR LF, to listing, a zero-filled buffer of ListingChars units; 1, 0, -1 or
// -2.
int ListAdapterAddresses(const WizardState& state, WCHAR* listing);
