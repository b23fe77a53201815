#include "ipwizard/adapter_queries.h"

#include <climits>
#include <cstdint>
#include <new>

#include "engine/adapter_records.h"
#include "support/bounded_text.h"

namespace {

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

// The length of an adapter's description when the page offers the adapter: every one the
// system reports but the loopback interface (which the listing's query leaves out) and one
// whose description could not be held for the run to find it again; -1 otherwise.
int OfferedNameLength(const IP_ADAPTER_ADDRESSES& adapter) {
  if (adapter.IfType == IF_TYPE_SOFTWARE_LOOPBACK || adapter.Description == nullptr) return -1;
  const int length = lstrlenW(adapter.Description);
  return length < AdapterNameChars ? length : -1;
}

}  // namespace

int QueryAdapterList(WizardState& state) {
  AdapterRecords records;
  const IP_ADAPTER_ADDRESSES* first = nullptr;
  const int read = ReadAdaptersAddresses(records, first);
  if (read == NoRecords) return QueryNoAdapter;
  if (read != RecordsRead) return QueryFailed;

  // Storage for exactly the adapters offered: the rows, then their names in one block.
  std::size_t count = 0, units = 0;
  for (const IP_ADAPTER_ADDRESSES* adapter = first; adapter != nullptr; adapter = adapter->Next) {
    const int length = OfferedNameLength(*adapter);
    if (length < 0) continue;
    ++count;
    units += static_cast<std::size_t>(length) + 1;
  }
  if (count == 0) return QueryNoAdapter;
  if (count > static_cast<std::size_t>(INT_MAX)) return QueryFailed;
  AdapterTable table;
  table.rows.reset(new (std::nothrow) AdapterRow[count]);
  table.text.reset(new (std::nothrow) WCHAR[units]);
  if (!table.rows || !table.text) return QueryFailed;

  WCHAR* name = table.text.get();
  for (const IP_ADAPTER_ADDRESSES* adapter = first; adapter != nullptr; adapter = adapter->Next) {
    const int length = OfferedNameLength(*adapter);
    if (length < 0) continue;
    for (int i = 0; i <= length; ++i) name[i] = adapter->Description[i];
    table.rows[table.count++] = {name, adapter->IfIndex};
    name += length + 1;
  }
  state.adapters = std::move(table);
  return state.adapters.count;
}

int ListAdapterAddresses(const WizardState& state, WCHAR* listing) {
  AdapterRecords records;
  const IP_ADAPTER_INFO* adapter = nullptr;
  const int read = ReadAdaptersInfo(records, adapter);
  if (read == NoRecords) return QueryNoAdapter;
  if (read != RecordsRead) return QueryFailed;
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
