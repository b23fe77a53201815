#include "ipwizard/adapter_queries.h"

#include <cstdint>
#include <memory>
#include <new>

#include "support/bounded_text.h"

namespace {

// The adapter records of one GetAdaptersInfo query, in storage aligned for them.
struct AdapterRecords {
  std::unique_ptr<std::uint64_t[]> storage;
  const IP_ADAPTER_INFO* First() const {
    return reinterpret_cast<const IP_ADAPTER_INFO*>(storage.get());
  }
};

// Size query, then the query itself: 1 with the records read, 0 for no adapter, -1 for a
// failure. The storage goes with the records, whatever the result.
int ReadAdapterRecords(AdapterRecords& records) {
  ULONG size = 0;
  GetAdaptersInfo(nullptr, &size);  // only the size it reports matters
  const std::size_t units = (static_cast<std::size_t>(size) + 7) / 8;
  records.storage.reset(new (std::nothrow) std::uint64_t[units == 0 ? 1 : units]);
  if (!records.storage) return QueryFailed;
  const ULONG result =
      GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(records.storage.get()), &size);
  if (result == ERROR_NO_DATA) return QueryNoAdapter;
  if (result != NO_ERROR) return QueryFailed;
  return 1;
}

// Widens a fixed ANSI field (terminated within its bytes, or cut at their end) with the
// system's ANSI code page into wide, which always ends terminated.
void WidenField(const char* field, std::size_t fieldBytes, WCHAR* wide, int wideChars) {
  std::size_t length = 0;
  while (length < fieldBytes && field[length] != 0) ++length;
  int written = 0;
  if (length > 0)
    written = MultiByteToWideChar(CP_ACP, 0, field, static_cast<int>(length), wide, wideChars - 1);
  wide[written > 0 ? written : 0] = 0;
}

}  // namespace

int QueryAdapterList(WizardState& state) {
  AdapterRecords records;
  const int read = ReadAdapterRecords(records);
  if (read != 1) return read;
  int count = 0;
  for (const IP_ADAPTER_INFO* adapter = records.First(); adapter != nullptr && count < MaxAdapters;
       adapter = adapter->Next, ++count) {
    WidenField(adapter->Description, sizeof adapter->Description, state.adapterNames[count],
               AdapterNameChars);
    state.adapterIndexes[count] = adapter->Index;
  }
  return count;
}

int ListAdapterAddresses(const WizardState& state, WCHAR* listing) {
  AdapterRecords records;
  const int read = ReadAdapterRecords(records);
  if (read != 1) return read;
  const IP_ADAPTER_INFO* adapter = records.First();
  while (adapter != nullptr && adapter->Index != state.selectedIndex) adapter = adapter->Next;
  if (adapter == nullptr) return QueryFailed;

  TextBuilder text = StartText(listing, ListingChars);
  for (const IP_ADDR_STRING* entry = &adapter->IpAddressList; entry != nullptr; entry = entry->Next) {
    if (text.length > static_cast<std::size_t>(ListingLimit)) return QueryOverLimit;
    WCHAR line[sizeof entry->IpAddress.String + 1];
    WidenField(entry->IpAddress.String, sizeof entry->IpAddress.String, line,
               static_cast<int>(sizeof line / sizeof line[0]));
    AppendText(text, line);
    AppendText(text, TEXT("\r\n"));
    if (text.overflow) return QueryOverLimit;  // cannot happen with 17-unit lines
  }
  return ListingComplete;
}
