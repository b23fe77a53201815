// The remove command's visitor and its tally, apart so that tests can drive the visitor.
#pragma once

#include "platform/win.h"

constexpr int OutcomeTextChars = 80;

// The context of one remove walk.
struct RemovalTally {
  int removedCount;    // devices whose removal succeeded
  bool restartNeeded;  // a successful removal completes only at the next restart
  int failedCount;     // devices whose removal was refused
  // "Removed", "Removed on reboot", "Remove failed": loaded, shown nowhere.
  WCHAR outcomeTexts[3][OutcomeTextChars];
};

// Removes one selected device (every hardware profile) and counts the outcome; a device
// whose set details or instance id cannot be read is left alone. Always 0, so that the
// walk reaches every selected device.
int RemoveOneDevice(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD position, void* context);
