// The change run: one netsh command per address of the run, each run hidden to its end,
// its output read through a pipe, while the thread waits as the front end chose.
#pragma once

#include <cstdint>

#include "engine/change_outcome.h"
#include "engine/run_request.h"

constexpr int ChangeDone = 1;              // every address was handed to netsh (or none was due)
constexpr int ChangeStopped = 2;           // stopped before an address (the observer asked for it) or
                                           // after a netsh that did not finish in time
constexpr int ChangeAdapterNotFound = -1;  // the chosen adapter is gone, or unusable in a command

// Who watches a run: asked before each address whether the run is to stop there, told
// before its command starts, and told when it has ended, with its refusal (null: netsh
// carried it out). An address already as asked (RunRequest::alreadyDone) is neither started
// nor done. Any function may be null.
struct ChangeObserver {
  void (*addressStarting)(void* context, std::uint32_t done, std::uint32_t total, const WCHAR* address);
  bool (*stopRequested)(void* context);
  void* context;
  void (*addressDone)(void* context, std::uint32_t address, const Refusal* refusal) = nullptr;
};

// Adds (Operation::Add) or removes the request's count addresses from its start address on
// the adapter whose description it names, looked up afresh for every address; an added
// address carries skipassource=true when the request's skipAsSource is set. Each netsh
// runs without a console, its output read through a pipe; one that ends with a code other
// than 0, or cannot be started, has refused its address, and outcome (when given) keeps
// that with netsh's first line (or the system's reason it could not start), how many
// addresses were handled and whether the run stopped. A netsh still at work after
// NetshLimitMinutes is ended, and no further address is run. While a netsh runs the thread
// waits with options.wait: a window's thread handles its messages, so its windows repaint
// and can take a request to stop.
int RunAddressChange(const RunRequest& request, const RunOptions& options, const ChangeObserver* observer = nullptr,
                     ChangeOutcome* outcome = nullptr);
