/*
 * Edits a path in place and builds a command around one, each through a TextBuilder whose overflow
 * flag decides the result.
 */
#include "fwclean/cleanup_command.h"

#include "support/bounded_text.h"

bool DeriveSiblingPath(WCHAR (&path)[OwnPathChars]) {
  // Terminated first, since StrStrW searches up to the terminator.
  path[OwnPathChars - 1] = 0;
  WCHAR* own = StrStrW(path, TEXT("\\fwclean.exe"));
  if (own == nullptr) return false;
  // The sibling's name is shorter than ours, so it always fits where ours stood.
  TextBuilder sibling = StartText(own, static_cast<std::size_t>(path + OwnPathChars - own));
  AppendText(sibling, TEXT("\\naxfw.exe"));
  return !sibling.overflow;
}

bool BuildCleanupCommand(const WCHAR* path, WCHAR (&command)[CleanupCommandChars]) {
  TextBuilder text = StartText(command, CleanupCommandChars);
  AppendText(text, TEXT("netsh firewall delete allowedprogram \""));
  AppendText(text, path);
  AppendText(text, TEXT("\""));
  if (text.overflow) {
    // Emptied, so that no half command is left to run.
    command[0] = 0;
    return false;
  }
  return true;
}
