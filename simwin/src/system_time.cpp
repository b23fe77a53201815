// The machine's time in UTC (kernel32): a wall clock the test sets, which moves on with the
// virtual clock that timed waits advance, so that a program that waits sees time pass.
#include <cstdint>

#include "errors.h"
#include "file_system.h"
#include "kernel_handles.h"
#include "machine.h"
#include "simwin/files_control.h"
#include "simwin/simwin.h"

namespace {

// A FILETIME counts in units of 100 nanoseconds, so 10000 of them make a millisecond.
constexpr std::uint64_t TicksPerMillisecond = 10000;
constexpr std::uint64_t TicksPerDay = 86400000ull * TicksPerMillisecond;
// Days from 1 January 1601 to 1 January 1970.
constexpr std::int64_t DaysTo1970 = 134774;

// Days since 1 January 1970 of a date of the Gregorian calendar, and back.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // January and February count as the last months of the year before, which puts the leap day at
  // the very end of the counted year.
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so a negative year is shifted first to round down; yearOfEra
  // then stays within 0 to 399.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // Months run from March as 0, and (153 * m + 2) / 5 gives the days before month m. For 4 January
  // m is 10: 306 + 4 - 1 = 309.
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 146097 is the days in 400 years, and 719468 those from 1 March of year 0 to 1 January 1970. 4
  // January 2027 gives 5 * 146097 + 9805 - 719468 = 20822.
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(std::int64_t days, int& year, unsigned& month, unsigned& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // The leap days are taken out before dividing by 365. The last term matters on the era's final
  // day: 146096 would otherwise give year 400 instead of 399.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverts the month formula: day 309 gives 1547 / 153 = 10, which is January, and 309 - 306 + 1
  // = 4.
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0));
}

bool DaysInRange(int year, int month, int day) {
  static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes Days.
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= Days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Checks none of its fields. The day count must not be negative, since it is cast to unsigned;
// dates from 1601 on satisfy that.
std::uint64_t FileTimeOf(int year, int month, int day, int hour, int minute, int second, int milliseconds) {
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + DaysTo1970;
  const std::uint64_t ms = ((static_cast<std::uint64_t>(hour) * 60 + static_cast<std::uint64_t>(minute)) * 60 +
                            static_cast<std::uint64_t>(second)) * 1000 + static_cast<std::uint64_t>(milliseconds);
  return static_cast<std::uint64_t>(days) * TicksPerDay + ms * TicksPerMillisecond;
}

struct TimeState {
  std::uint64_t fileTime = FileTimeOf(2027, 1, 4, 12, 0, 0, 0);
  std::uint64_t clockAtSet = 0;  // the virtual clock when it was set
};

// The area's state: one record, reset whole.
TimeState& State() {
  static TimeState state;
  return state;
}

}  // namespace

namespace simwin {

void SetMachineFileTime(std::uint64_t fileTime) {
  // Both fields change together: the time is an offset from the clock reading taken here, so a
  // stale reading would add time that passed before the set.
  State().fileTime = fileTime;
  State().clockAtSet = detail::VirtualNow();
}

void SetMachineTime(int year, int month, int day, int hour, int minute, int second, int milliseconds) {
  SetMachineFileTime(FileTimeOf(year, month, day, hour, minute, second, milliseconds));
}

std::uint64_t MachineFileTime() { return detail::NowFileTime(); }

}  // namespace simwin

namespace simwin::detail {

std::uint64_t NowFileTime() {
  // The virtual clock counts milliseconds: set at 5000 and read at 5250, the time has moved on by
  // 2500000 ticks. The subtraction is unsigned, so the clock must not be behind clockAtSet.
  return State().fileTime + (VirtualNow() - State().clockAtSet) * TicksPerMillisecond;
}

// clockAtSet returns to 0, so the default noon is exact only while the virtual clock also reads 0.
void ResetTime() { State() = TimeState(); }

}  // namespace simwin::detail

void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time == nullptr) return;
  const std::uint64_t now = simwin::detail::NowFileTime();
  time->dwLowDateTime = static_cast<DWORD>(now);
  time->dwHighDateTime = static_cast<DWORD>(now >> 32);
}

void GetSystemTime(LPSYSTEMTIME time) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const simwin::detail::OwnCalls own;
  // A null time is caught here, by the callee's own check.
  FileTimeToSystemTime(&now, time);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  if (simwin::detail::CallFails("FileTimeToSystemTime")) return FALSE;
  // A set top bit would be a negative time if read as signed, and is refused.
  if (fileTime == nullptr || systemTime == nullptr || (fileTime->dwHighDateTime & 0x80000000u) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Widened before the shift, because shifting a 32-bit value by 32 is undefined.
  const std::uint64_t value = (static_cast<std::uint64_t>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
  const auto days = static_cast<std::int64_t>(value / TicksPerDay);
  // Ticks short of a whole millisecond are dropped, so converting back may give a slightly smaller
  // value.
  std::uint64_t ms = (value % TicksPerDay) / TicksPerMillisecond;
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days - DaysTo1970, year, month, day);
  systemTime->wYear = static_cast<WORD>(year);
  systemTime->wMonth = static_cast<WORD>(month);
  systemTime->wDay = static_cast<WORD>(day);
  // Sunday is 0, so day 0 gives 1; 4 January 2027 is day 155596 and also gives 1.
  systemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1 January 1601 was a Monday
  systemTime->wMilliseconds = static_cast<WORD>(ms % 1000);
  ms /= 1000;
  systemTime->wSecond = static_cast<WORD>(ms % 60);
  ms /= 60;
  systemTime->wMinute = static_cast<WORD>(ms % 60);
  systemTime->wHour = static_cast<WORD>(ms / 60);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
  if (simwin::detail::CallFails("SystemTimeToFileTime")) return FALSE;
  // The year is bounded before FileTimeOf runs: 1601 keeps the day count from going negative, and
  // 30827 keeps the result's top bit clear, as FileTimeToSystemTime requires. wDayOfWeek is
  // ignored.
  if (systemTime == nullptr || fileTime == nullptr || systemTime->wYear < 1601 || systemTime->wYear > 30827 ||
      !DaysInRange(systemTime->wYear, systemTime->wMonth, systemTime->wDay) || systemTime->wHour > 23 ||
      systemTime->wMinute > 59 || systemTime->wSecond > 59 || systemTime->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::uint64_t value = FileTimeOf(systemTime->wYear, systemTime->wMonth, systemTime->wDay, systemTime->wHour,
                                         systemTime->wMinute, systemTime->wSecond, systemTime->wMilliseconds);
  fileTime->dwLowDateTime = static_cast<DWORD>(value);
  fileTime->dwHighDateTime = static_cast<DWORD>(value >> 32);
  return TRUE;
}

DWORD GetCurrentProcessId() { return 0x1F0; }
