// A record file as it may be found on disk: any bytes are read as a whole record or refused,
// never past their end. A record that is read writes a document that reads back to the same
// document, holds only ASCII, and gives an undo no more targets than it has addresses.
#include <cstdint>
#include <cstdlib>

#include "engine/run_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunRecord record;
  if (!ReadRecordJson(reinterpret_cast<const char*>(data), size, record)) return 0;
  if (record.addressCount > MaxRecordAddresses) std::abort();
  const RecordBytes json = RecordJson(record);
  for (std::size_t i = 0; i < json.size(); ++i)
    if (static_cast<unsigned char>(json[i]) >= 0x80) std::abort();
  RunRecord back;
  if (!ReadRecordJson(json.data(), json.size(), back)) std::abort();
  const RecordBytes again = RecordJson(back);
  if (!(again == json)) std::abort();
  UndoAddress targets[MaxRecordAddresses];
  if (UndoTargets(back, targets) > back.addressCount) std::abort();
  return 0;
}
