# The options of each kind of target, set here and nowhere else. Every target also gets the
# project's warnings and the preset's instrumentation (sanitizers, fuzzing) from
# CMakeLists.txt.
#
#   suite_exception_free()     called first in a program's folder whose code throws nothing:
#                              everything the folder builds goes without exception support
#   suite_program(NAME SRC...) one of the shipped Windows programs
#   suite_test_program(NAME [WINDOWED] [STRIPPED] SRC...)
#                              a Windows program of the tests: a probe, a double, the dialog
#                              driver, a benchmark's yardstick or timer
#   suite_quiet_terminate(TARGET)
#                              the C++ run time's terminate handler pointed at abort

# Without exception support and unwind tables a static program leaves the C++ run time's
# exception handling out: fwclean is about 20 KB instead of 130 KB. For loopctl64 and fwclean,
# whose allocations that can fail use malloc and are checked. ipwizard and loopctl keep
# exceptions: the message catalog lets a failed allocation propagate. The folder's own
# targets only: the tests that link its libraries keep GoogleTest's exceptions.
function(suite_exception_free)
  get_directory_property(targets BUILDSYSTEM_TARGETS)
  if(targets)
    message(FATAL_ERROR "suite_exception_free() comes before the folder's targets (${targets})")
  endif()
  add_compile_options(-fno-exceptions)
  set_directory_properties(PROPERTIES SUITE_EXCEPTION_FREE ON)
endfunction()

# suite_quiet_terminate(target): the C++ run time's default terminate handler writes the type
# of an uncaught exception to stderr, demangled, and then aborts. A windowed program has no
# stderr, and the demangler and printf that the handler brings are half of a small program.
# Pointing the handler at abort keeps the outcome (the process ends through abort, exit code
# 3; tests/wine checks it) and leaves them out.
function(suite_quiet_terminate target)
  target_link_options(${target} PRIVATE
                      -Wl,--defsym,_ZN9__gnu_cxx27__verbose_terminate_handlerEv=abort)
endfunction()

# A shipped program: GUI subsystem (no console window, also for the windowless loopctl64),
# Unicode entry point (wWinMain), stripped. One built with exceptions gets the quiet
# terminate handler.
function(suite_program name)
  add_executable(${name} WIN32 ${ARGN})
  target_link_options(${name} PRIVATE -municode -s)
  get_directory_property(exception_free SUITE_EXCEPTION_FREE)
  if(NOT exception_free)
    suite_quiet_terminate(${name})
  endif()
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
