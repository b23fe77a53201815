# suite_messages(MC_FILE): the message table of the message text file MC_FILE (in the calling
# folder), compiled by MinGW-w64's windmc in both builds, as suite_resources compiles the
# programs' .rc files with its windres, so that the host build and its tests have the very
# ids and texts the Windows programs carry.
#   windmc writes into <binary folder>/<base>_messages/, <base> being MC_FILE's name without
#   .mc: <base>.h (a #define of each message's SymbolicName), <base>.rc (one MESSAGETABLE a
#   language) and the .bin file of each of MC_FILE's LanguageNames, which <base>.rc names.
#   The target <base>_messages makes them, a step of the default build; its properties:
#     MESSAGES_DIR    the folder: code includes <base>.h from it, and a program's resource
#                     script includes <base>.rc (suite_resources ... MESSAGES <base>_messages)
#     MESSAGES_FILES  every file it makes
# The file is read as UTF-8 (-C 65001) and its binary messages written as UTF-16 (-U), so
# that each language's text comes out whole whatever code page the language has. A missing
# windmc stops the configuration, a file it cannot compile stops the build.
find_program(SUITE_WINDMC x86_64-w64-mingw32-windmc REQUIRED
             DOC "MinGW-w64's message compiler (Debian package binutils-mingw-w64-x86-64)")

function(suite_messages mc_file)
  get_filename_component(base ${mc_file} NAME_WE)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${mc_file})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${base}_messages)
  # The .bin files are named in the text's LanguageNames (name=number:file); a change to the
  # text configures again, so that the list follows it.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} language_lines REGEX "^[ \t]*LanguageNames[ \t]*=")
  set(outputs ${folder}/${base}.h ${folder}/${base}.rc)
  foreach(line ${language_lines})
    if(NOT line MATCHES ":[ \t]*([A-Za-z0-9_]+)[ \t]*\\)")
      message(FATAL_ERROR "suite_messages(${mc_file}): cannot read the file of \"${line}\"")
    endif()
    # -b puts the text's name before each .bin file's, so that two texts' files never meet.
    list(APPEND outputs ${folder}/${base}_${CMAKE_MATCH_1}.bin)
  endforeach()
  if(NOT language_lines)
    message(FATAL_ERROR "suite_messages(${mc_file}): the file names no language (LanguageNames)")
  endif()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${SUITE_WINDMC} -b -U -C 65001 -h ${folder} -r ${folder} ${source}
    MAIN_DEPENDENCY ${source}
    COMMENT "Compiling ${mc_file} into ${base}.h, ${base}.rc and its messages"
    VERBATIM)
  add_custom_target(${base}_messages ALL DEPENDS ${outputs})
  set_target_properties(${base}_messages PROPERTIES MESSAGES_DIR ${folder} MESSAGES_FILES "${outputs}")
endfunction()
