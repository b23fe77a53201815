// simwin's compiled resource file reader on any bytes: it reads them or refuses them with a
// reason, never crashes or reads beyond them, and what it reads keeps its promises (every
// image an icon group names is there, with the size the group gives it; each dialog is filed
// under its id and language, with the bytes of its template, and one of each id is the one
// of no language in particular; each message table is filed under its id and language, and
// every message's text stops short of a zero, as its terminated entry holds it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "simwin/resfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  simwin::ResFile file;
  std::string error;
  const bool read = simwin::ReadResBytes(data, size, file, error);
  if (read != error.empty()) std::abort();
  if (!read) return 0;
  for (const auto& [id, group] : file.iconGroups) {
    if (group.images.empty()) std::abort();
    for (const simwin::ResIconImage& image : group.images) {
      const auto found = file.iconImages.find(image.imageId);
      if (found == file.iconImages.end() || found->second != image.bytes) std::abort();
    }
  }
  for (const auto& [id, languages] : file.dialogs) {
    if (languages.empty() || file.Dialog(id) == nullptr || file.Dialog(id)->id != id) std::abort();
    for (const auto& [language, dialog] : languages)
      if (dialog.id != id || dialog.language != language || dialog.bytes.empty() ||
          file.Dialog(id, language) != &dialog)
        std::abort();
  }
  for (const auto& [id, languages] : file.messageTables)
    for (const auto& [language, table] : languages) {
      if (table.id != id || table.language != language || file.MessageTable(id, language) != &table) std::abort();
      for (const auto& [messageId, message] : table.messages)
        if (message.text.find(u'\0') != std::u16string::npos || table.Message(messageId) != &message) std::abort();
    }
  for (const auto& [id, bitmap] : file.bitmaps)
    if (bitmap.width <= 0 || bitmap.height <= 0) std::abort();
  return 0;
}
