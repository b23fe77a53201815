// The image's load configuration, which the shipped programs carry so that Windows (10 1607
// and later) resolves their static imports in the system directory only, never in the
// program's own folder. The linker does not point the load configuration directory at it:
// cmake/set_load_config.sh does after the link, finding it by this name in the link map.
// Laid out as the platform's 64-bit load configuration directory up to SEHandlerCount (the
// Windows 7 layout, 0x70 bytes): the later fields (control flow guard and on) stay unread.
#include <cstddef>
#include <cstdint>

namespace {

struct LoadConfiguration64 {
  std::uint32_t size;
  std::uint32_t timeDateStamp;
  std::uint16_t majorVersion;
  std::uint16_t minorVersion;
  std::uint32_t globalFlagsClear;
  std::uint32_t globalFlagsSet;
  std::uint32_t criticalSectionDefaultTimeout;
  std::uint64_t deCommitFreeBlockThreshold;
  std::uint64_t deCommitTotalFreeThreshold;
  std::uint64_t lockPrefixTable;
  std::uint64_t maximumAllocationSize;
  std::uint64_t virtualMemoryThreshold;
  std::uint64_t processAffinityMask;
  std::uint32_t processHeapFlags;
  std::uint16_t csdVersion;
  std::uint16_t dependentLoadFlags;
  std::uint64_t editList;
  std::uint64_t securityCookie;  // none: the stack guard is set by the entry (stack_guard.cpp)
  std::uint64_t seHandlerTable;
  std::uint64_t seHandlerCount;
};

static_assert(offsetof(LoadConfiguration64, deCommitFreeBlockThreshold) == 0x18, "layout");
static_assert(offsetof(LoadConfiguration64, processHeapFlags) == 0x48, "layout");
static_assert(offsetof(LoadConfiguration64, dependentLoadFlags) == 0x4e, "layout");
static_assert(offsetof(LoadConfiguration64, securityCookie) == 0x58, "layout");
static_assert(sizeof(LoadConfiguration64) == 0x70, "layout");

constexpr std::uint16_t SearchSystem32 = 0x800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

}  // namespace

// The name the platform's own tools give it.
extern "C" const LoadConfiguration64 _load_config_used;
extern "C" const LoadConfiguration64 _load_config_used = {
    sizeof(LoadConfiguration64), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, SearchSystem32, 0, 0, 0, 0};
