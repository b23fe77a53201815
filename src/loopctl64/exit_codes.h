// The device tool's exit codes: its whole contract with the front end, which starts it
// with one command word and reads nothing but the process exit code.
#pragma once

constexpr int ExitDone = 0;            // finished, no restart needed; get: no adapter present
constexpr int ExitRebootNeeded = 1;    // install or remove finished, the machine must restart
constexpr int ExitFailed = 2;          // the command failed
constexpr int ExitUsage = 3;           // no command word, or one that is not in the table
constexpr int ExitAdapterPresent = 10; // get: at least one loopback adapter is present
