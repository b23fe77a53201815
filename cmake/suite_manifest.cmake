# suite_manifest(NAME RC_SCRIPT LEVEL level [WINDOWED]): makes the manifest of program NAME
# from cmake/program.manifest.in, for the resource script to embed as "NAME.manifest", in
# CMAKE_CURRENT_BINARY_DIR/manifest (the folder the resource compiler is pointed at; see
# suite_resources). What differs between the programs is a parameter:
#   the assembly name       NetworkSetupSuite.NAME
#   the version             the project's, four fields
#   the description         the PROGRAM_DESCRIPTION of RC_SCRIPT, so that the manifest and the
#                           version resource say the same
#   LEVEL                   the requested execution level (requireAdministrator, asInvoker)
#   WINDOWED                the common controls 6 dependency and DPI awareness, which only a
#                           program with windows needs: per-monitor v2 where Windows has it
#                           (10 1703 on), system awareness before (dpiAware for 7 to 10 1511,
#                           the fallback in dpiAwareness for 10 1607, which reads only that)
set(SUITE_MANIFEST_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/program.manifest.in)

function(suite_manifest name rc_script)
  cmake_parse_arguments(M "WINDOWED" "LEVEL" "" ${ARGN})
  if(NOT M_LEVEL MATCHES "^(requireAdministrator|highestAvailable|asInvoker)$")
    message(FATAL_ERROR "suite_manifest(${name}): LEVEL must be an execution level")
  endif()
  set(rc ${CMAKE_CURRENT_SOURCE_DIR}/${rc_script})
  file(STRINGS ${rc} description REGEX "^#define PROGRAM_DESCRIPTION \".*\"$")
  if(NOT description MATCHES "^#define PROGRAM_DESCRIPTION \"(.+)\"$")
    message(FATAL_ERROR "suite_manifest(${name}): ${rc_script} defines no PROGRAM_DESCRIPTION")
  endif()
  set(description "${CMAKE_MATCH_1}")
  foreach(pair "&;&amp;" "<;&lt;" ">;&gt;")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(REPLACE "${from}" "${to}" description "${description}")
  endforeach()

  set(MANIFEST_NAME ${PROJECT_NAME}.${name})
  set(MANIFEST_VERSION ${SUITE_VERSION_FULL})
  set(MANIFEST_DESCRIPTION "${description}")
  set(MANIFEST_LEVEL ${M_LEVEL})
  # The lines only a windowed program has are marked; the others lose them.
  if(M_WINDOWED)
    set(WINDOWED "")
  else()
    set(WINDOWED "#suite-drop-line#")
  endif()
  file(READ ${SUITE_MANIFEST_TEMPLATE} content)
  string(CONFIGURE "${content}" content @ONLY)
  string(REGEX REPLACE "#suite-drop-line#[^\n]*\n" "" content "${content}")

  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/manifest/${name}.manifest CONTENT "${content}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SUITE_MANIFEST_TEMPLATE} ${rc})
endfunction()
