// The test side of simwin's named mutexes.
#pragma once

#include <string>

#include "simwin/types.h"

namespace simwin {

// A mutex of that name held by another process, as when another copy of a program runs.
void HoldMutexElsewhere(const std::u16string& name);
bool MutexExists(const std::u16string& name);
// Ownership taken by this process when it created the mutex.
bool MutexOwnedHere(const std::u16string& name);

}  // namespace simwin
