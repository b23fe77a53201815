// Throws and catches nothing, built as the windowed programs are linked (their terminate
// handler only aborts): the process must still end through abort, with exit code 3, and not
// crash in the handler.
#include <stdexcept>

int wmain(int argc, wchar_t**) {
  if (argc < 100) throw std::runtime_error("uncaught");
  return 0;
}
