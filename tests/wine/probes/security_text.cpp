// Prints the security descriptor of a file or folder as Windows answers for it: its owner,
// group and DACL in the security descriptor string format (SDDL), one line on standard output.
//
//   security_text PATH
//
// Ends with 0 once the line is printed, with 1 when the descriptor cannot be read or written
// as text (the error on standard error).
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: security_text PATH\n");
    return 1;
  }
  constexpr SECURITY_INFORMATION which =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD read =
      GetNamedSecurityInfoW(argv[1], SE_FILE_OBJECT, which, nullptr, nullptr, nullptr, nullptr, &descriptor);
  if (read != ERROR_SUCCESS) {
    std::fprintf(stderr, "security_text: GetNamedSecurityInfoW failed with error %lu\n", read);
    return 1;
  }
  wchar_t* text = nullptr;
  const BOOL converted =
      ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, which, &text, nullptr);
  const DWORD error = converted ? 0 : GetLastError();
  LocalFree(descriptor);
  if (!converted) {
    std::fprintf(stderr, "security_text: ConvertSecurityDescriptorToStringSecurityDescriptorW failed with error %lu\n",
                 error);
    return 1;
  }
  std::printf("%ls\n", text);
  LocalFree(text);
  return 0;
}
