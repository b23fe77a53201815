// simwin's resource script reader on any text: it reads the script or refuses it with a
// located reason, and never crashes, hangs or reads files beyond includes that resolve
// under a folder that does not exist.
#include <cstdlib>
#include <string>

#include "simwin/rcfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  simwin::RcFile file;
  std::string error;
  if (!simwin::ReadRcText(text, "/nonexistent-fuzz-folder/fuzz.rc", {}, file, error) &&
      error.empty()) {
    std::abort();
  }
  return 0;
}
