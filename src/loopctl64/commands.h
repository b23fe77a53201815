// The device tool's commands and its command table.
#pragma once

#include "loopctl64/command_line.h"

// The loopback adapter's hardware id: the id install gives the device it makes and the id
// get looks for. As a selection pattern its leading * matches any beginning, so remove
// selects every id that ends in MSLOOP.
inline constexpr WCHAR LoopbackHardwareId[] = TEXT("*MSLOOP");

// get: ExitAdapterPresent when a present device of the Net class carries the hardware or
// compatible id "*MSLOOP" (exact, with letter case), ExitDone when none does, ExitFailed.
int CommandGet(const WCHAR* machine, int argc, const WCHAR* const* argv);
// install: adds one loopback adapter to the local machine, whatever machine was named.
int CommandInstall(const WCHAR* machine, int argc, const WCHAR* const* argv);
// remove: removes every present device with an id ending in MSLOOP.
int CommandRemove(const WCHAR* machine, int argc, const WCHAR* const* argv);

// Installs the loopback adapter's driver for every device with its hardware id:
// ExitDone, ExitRebootNeeded or ExitFailed.
int UpdateLoopbackDriver();

// Asks for a restart of the local machine, first enabling the shutdown privilege; nothing
// is waited for and no failure is reported.
void RebootMachine();

extern const CommandEntry CommandTable[];

// The program: dispatches argv (argv[0] is the program's path) through CommandTable with
// RebootMachine, and returns the exit code.
int RunToolCommandLine(int argc, const WCHAR* const* argv);
