# suite_resources(NAME RC_SCRIPT [LEVEL level [WINDOWED]] [FILES file...] [MESSAGES target...]):
# the resources of program NAME, compiled from RC_SCRIPT (in the calling folder) by windres in
# both builds, so that the host tests read the very resources the Windows program carries.
#   LEVEL, WINDOWED  the program's manifest, which the script embeds (suite_manifest)
#   FILES            the files the script names (icons, pictures), beside it
#   MESSAGES         message tables of suite_messages (their targets, <base>_messages): the
#                    script includes <base>.rc, which windres finds with its .bin files in
#                    the target's folder
# windows: RC_SCRIPT is one of the sources of the program NAME; its compile finds the
#   manifest and is redone when one of the FILES changes.
# host: windres (-O res) writes NAME.res into the calling folder's binary folder, a step of
#   the default build (target NAME_res, whose RES_FILE property is the file's path). A
#   missing windres stops the configuration; a script it cannot compile stops the build.
#
# The script is read as on Windows: windres preprocesses it with MinGW-w64's gcc, so that its
# <windows.h> is MinGW-w64's, and it includes from src/ (platform/version.rci), the generated
# folder (suite_version.h) and the manifest folder.
if(NOT WIN32)
  find_program(SUITE_WINDRES x86_64-w64-mingw32-windres REQUIRED
               DOC "MinGW-w64's resource compiler (Debian package binutils-mingw-w64-x86-64)")
endif()

function(suite_resources name rc_script)
  cmake_parse_arguments(R "WINDOWED" "LEVEL" "FILES;MESSAGES" ${ARGN})
  set(manifest_folder ${CMAKE_CURRENT_BINARY_DIR}/manifest)
  set(depends)
  if(R_LEVEL)
    set(windowed)
    if(R_WINDOWED)
      set(windowed WINDOWED)
    endif()
    suite_manifest(${name} ${rc_script} LEVEL ${R_LEVEL} ${windowed})
    list(APPEND depends ${manifest_folder}/${name}.manifest)
  elseif(R_WINDOWED)
    message(FATAL_ERROR "suite_resources(${name}): WINDOWED is a manifest's, and there is no LEVEL")
  endif()
  foreach(file ${R_FILES})
    list(APPEND depends ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  set(message_folders)
  foreach(messages ${R_MESSAGES})
    if(NOT TARGET ${messages})
      message(FATAL_ERROR "suite_resources(${name}): ${messages} is not a target of suite_messages")
    endif()
    get_target_property(folder ${messages} MESSAGES_DIR)
    get_target_property(files ${messages} MESSAGES_FILES)
    list(APPEND message_folders ${folder})
    list(APPEND depends ${files})
  endforeach()

  if(WIN32)
    # windres looks for the manifest and the message tables' files in the include folders.
    target_include_directories(${name} PRIVATE ${manifest_folder} ${message_folders})
    set_property(SOURCE ${rc_script} APPEND PROPERTY OBJECT_DEPENDS ${depends})
    if(R_MESSAGES)
      add_dependencies(${name} ${R_MESSAGES})
    endif()
    return()
  endif()
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res)
  set(message_includes)
  foreach(folder ${message_folders})
    list(APPEND message_includes -I ${folder})
  endforeach()
  # The preprocessor lists the headers the script includes, so that a change to one of them
  # (resource.h, version.rci) compiles it again.
  add_custom_command(OUTPUT ${res}
    COMMAND ${SUITE_WINDRES}
            -I ${CMAKE_SOURCE_DIR}/src -I ${CMAKE_BINARY_DIR}/generated -I ${manifest_folder} ${message_includes}
            --preprocessor-arg=-MMD --preprocessor-arg=-MF${res}.d --preprocessor-arg=-MT${res}
            -i ${CMAKE_CURRENT_SOURCE_DIR}/${rc_script} -O res -o ${res}
    MAIN_DEPENDENCY ${CMAKE_CURRENT_SOURCE_DIR}/${rc_script}
    DEPENDS ${depends} ${CMAKE_BINARY_DIR}/generated/suite_version.h
    DEPFILE ${res}.d
    COMMENT "Compiling ${rc_script} into ${name}.res"
    VERBATIM)
  add_custom_target(${name}_res ALL DEPENDS ${res})
  if(R_MESSAGES)
    add_dependencies(${name}_res ${R_MESSAGES})
  endif()
  set_target_properties(${name}_res PROPERTIES RES_FILE ${res})
endfunction()
