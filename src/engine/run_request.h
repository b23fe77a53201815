// What a front end asks of an address run, in the run's own terms: the operation, the adapter
// by its description, the first address and how many, the mask, and whether added addresses
// stay out of this computer's own traffic. How the thread waits meanwhile is the front end's
// choice too: a window keeps answering, a console program simply waits.
#pragma once

#include <cstdint>

#include "engine/address_rules.h"
#include "support/child_process.h"

struct RunRequest {
  Operation operation = Operation::Add;
  // The adapter, looked up by this description afresh for every address (its friendly name,
  // which the command names, may change meanwhile); null finds no adapter.
  const WCHAR* adapterDescription = nullptr;
  std::uint32_t start = 0;  // the first address
  std::uint32_t count = 0;  // addresses from start on; a run past 255.255.255.255 holds none
  WCHAR mask[AddressTextChars] = {};  // dotted, as netsh is given it; read only when adding
  // Added addresses carry skipassource=true: never chosen as this computer's source address,
  // never registered in DNS. Removals ignore it.
  bool skipAsSource = false;
  // By place in the run (at least as many entries as the run has addresses, at most
  // MaxRunAddresses read), or null: the addresses already as the operation asks (on the
  // adapter for an addition, not on it for a removal). The runner hands them to no netsh; they
  // count as handled and accepted, so that the read-back checks them with the rest.
  const bool* alreadyDone = nullptr;
};

// How the thread spends the wait for each netsh: WaitPumpingMessagesWaking for a program with
// windows, so that they keep answering; WaitBlockingWaking for one without, which then never
// touches a message queue (nor links user32 for it). Null waits as WaitBlockingWaking does.
struct RunOptions {
  ChildWaitWaking wait = nullptr;
};
