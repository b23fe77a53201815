// The change run: one netsh command per address of the run, each run hidden to its end.
#pragma once

#include "ipwizard/wizard_state.h"

constexpr int ChangeDone = 1;              // every address was handed to netsh (or none was due)
constexpr int ChangeAdapterNotFound = -1;  // the chosen adapter is gone, or unusable in a command

// Adds (operation 1) or removes the count addresses from the start address on the adapter
// whose description is selectedDescription, looked up afresh for every address. netsh's
// own outcome is not looked at; the completion page's listing shows it.
int RunAddressChange(const WizardState& state, int count);
