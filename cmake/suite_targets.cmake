# The options of each kind of target, set here and nowhere else. Every target also gets the
# project's warnings and the preset's instrumentation (sanitizers, fuzzing) from
# CMakeLists.txt.
#
#   suite_exception_free()     called first in every program's folder: everything the
#                              folder builds goes without exception support
#   suite_stack_protected()    called next in every program's folder: everything the folder
#                              builds carries the stack protector
#   suite_program(NAME SRC...) one of the shipped Windows programs
#   suite_protected_image(TARGET)
#                              the image options of a shipped program: Windows 7 as its
#                              subsystem version, the entry that sets the stack guard
#   suite_test_program(NAME [WINDOWED] [STRIPPED] SRC...)
#                              a Windows program of the tests: a probe, a double, the dialog
#                              driver, a benchmark's yardstick or timer
#   suite_abort_on_no_memory(TARGET)
#                              a failed allocation ends the process through abort

# Without exception support and unwind tables a static program leaves the C++ run time's
# exception handling out (about 110 KB; and the threads library it brings). Every shipped
# program's folder calls it: nothing in them throws, allocations that may fail are checked
# (new (std::nothrow), malloc), and one that must not fail ends the process (see
# suite_abort_on_no_memory). The folder's own targets only: the tests that link its libraries
# keep GoogleTest's exceptions.
function(suite_exception_free)
  get_directory_property(targets BUILDSYSTEM_TARGETS)
  if(targets)
    message(FATAL_ERROR "suite_exception_free() comes before the folder's targets (${targets})")
  endif()
  # The programs have one thread: a function-local static needs no guard, whose run time
  # (__cxa_guard_acquire) would bring the exception machinery back.
  add_compile_options(-fno-exceptions -fno-threadsafe-statics)
  set_directory_properties(PROPERTIES SUITE_EXCEPTION_FREE ON)
endfunction()

# Every function with an array or an address-taken local on its stack checks before it
# returns that the guard below its locals is intact (-fstack-protector-strong). The guard, the
# entry that sets it and the failure are ours (src/support/stack_guard.cpp, the library
# stack_guard that platform brings to everything on Windows), not GCC's libssp: see there why.
function(suite_stack_protected)
  add_compile_options(-fstack-protector-strong)
  set_directory_properties(PROPERTIES SUITE_STACK_PROTECTED ON)
endfunction()

# The Windows 7 (6.1) subsystem version, below which Windows would treat a program as written
# for an older system, and the same operating-system version.
set(SUITE_WINDOWS7_IMAGE -Wl,--major-subsystem-version,6,--minor-subsystem-version,1
                         -Wl,--major-os-version,6,--minor-os-version,1)

# suite_protected_image(target [CONSOLE]): declares Windows 7 and enters through ProgramStart
# (ConsoleProgramStart for a console program), which sets the stack guard before the C run
# time starts (the guard of a Windows program that enters elsewhere stays zero).
function(suite_protected_image target)
  cmake_parse_arguments(P "CONSOLE" "" "" ${ARGN})
  set(entry ProgramStart)
  if(P_CONSOLE)
    set(entry ConsoleProgramStart)
  endif()
  target_link_options(${target} PRIVATE ${SUITE_WINDOWS7_IMAGE} -Wl,--entry=${entry})
  target_link_libraries(${target} PRIVATE stack_guard)
endfunction()

# suite_abort_on_no_memory(target): the global operator new family of
# src/support/abort_on_no_memory.cpp, which ends the process through abort (exit code 3) when
# an allocation fails instead of throwing std::bad_alloc, so that the run time's throwing
# operator new and with it the unwinder stay out of a program built without exceptions.
function(suite_abort_on_no_memory target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/support/abort_on_no_memory.cpp)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/support/abort_on_no_memory.cpp
                              TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -fno-exceptions)
endfunction()

# A shipped program: GUI subsystem (no console window, also for the windowless loopctl64),
# Unicode entry point (wWinMain), or with CONSOLE the console subsystem and wmain, stripped, built without exceptions and with the stack
# protector (its folder must call suite_exception_free and suite_stack_protected first), for
# Windows 7 and later (suite_protected_image), marked terminal-server aware, so that on a Remote Desktop
# Session Host Windows applies none of its compatibility redirections (such as a per-user
# Windows directory) to it, and with a load configuration whose DependentLoadFlags
# (LOAD_LIBRARY_SEARCH_SYSTEM32) make Windows 10 1607 and later take its static imports from
# the system directory only.
function(suite_program name)
  cmake_parse_arguments(P "CONSOLE" "" "" ${ARGN})
  get_directory_property(exception_free SUITE_EXCEPTION_FREE)
  if(NOT exception_free)
    message(FATAL_ERROR "suite_program(${name}): its folder must call suite_exception_free() first")
  endif()
  get_directory_property(stack_protected SUITE_STACK_PROTECTED)
  if(NOT stack_protected)
    message(FATAL_ERROR "suite_program(${name}): its folder must call suite_stack_protected() first")
  endif()
  if(P_CONSOLE)
    add_executable(${name} ${P_UNPARSED_ARGUMENTS})
  else()
    add_executable(${name} WIN32 ${P_UNPARSED_ARGUMENTS})
  endif()
  # The link map also tells tests/wine/check_program.sh where the stack protector is.
  target_link_options(${name} PRIVATE -municode -s -Wl,--tsaware -Wl,-Map,$<TARGET_FILE:${name}>.map)
  if(P_CONSOLE)
    suite_protected_image(${name} CONSOLE)
  else()
    suite_protected_image(${name})
  endif()
  suite_abort_on_no_memory(${name})
  # The load configuration that keeps its static imports to the system directory, and the
  # directory entry that GNU ld does not set, from the link map.
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/support/load_config.cpp)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/set_load_config.sh $<TARGET_FILE:${name}> $<TARGET_FILE:${name}>.map
    VERBATIM)
endfunction()

# A Windows program of the tests, with a Unicode entry point (wmain, or wWinMain when
# WINDOWED: the GUI subsystem, no console). STRIPPED: stripped as the shipped programs are,
# for the yardsticks that the benchmarks compare them with.
function(suite_test_program name)
  cmake_parse_arguments(P "WINDOWED;STRIPPED" "" "" ${ARGN})
  if(P_WINDOWED)
    add_executable(${name} WIN32 ${P_UNPARSED_ARGUMENTS})
  else()
    add_executable(${name} ${P_UNPARSED_ARGUMENTS})
  endif()
  target_link_options(${name} PRIVATE -municode)
  if(P_STRIPPED)
    target_link_options(${name} PRIVATE -s)
  endif()
endfunction()
