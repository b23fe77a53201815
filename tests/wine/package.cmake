# The Windows Installer package under Wine (included by tests/wine/CMakeLists.txt). The build
# makes it from this build's five programs with packaging/build-msi.sh, as tools/release
# does from the release build's; package/tables.sh reads its tables, package/lifecycle.sh
# runs it through Wine's msiexec, package/signing.sh packs and signs this build as
# tools/release does.
set(SUITE_PACKAGE_PROGRAMS ${CMAKE_CURRENT_BINARY_DIR}/package/programs)
set(SUITE_PACKAGE ${CMAKE_CURRENT_BINARY_DIR}/package/network-setup-suite-${PROJECT_VERSION}-x64.msi)
add_custom_command(
  OUTPUT ${SUITE_PACKAGE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SUITE_PACKAGE_PROGRAMS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SUITE_PACKAGE_PROGRAMS}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ipwizard> $<TARGET_FILE:loopctl>
          $<TARGET_FILE:loopctl64> $<TARGET_FILE:fwclean> $<TARGET_FILE:ipctl> ${SUITE_PACKAGE_PROGRAMS}
  COMMAND ${CMAKE_SOURCE_DIR}/packaging/build-msi.sh ${PROJECT_VERSION} ${SUITE_PACKAGE_PROGRAMS}
          ${SUITE_PACKAGE}
  DEPENDS ipwizard loopctl loopctl64 fwclean ipctl
          ${CMAKE_SOURCE_DIR}/packaging/build-msi.sh ${CMAKE_SOURCE_DIR}/packaging/suite.wxs
          ${CMAKE_SOURCE_DIR}/cmake/suite_version.h.in
          ${CMAKE_SOURCE_DIR}/src/ipwizard/ipwizard.rc ${CMAKE_SOURCE_DIR}/src/ipwizard/ipwizard.ico
          ${CMAKE_SOURCE_DIR}/src/loopctl/loopctl.rc ${CMAKE_SOURCE_DIR}/src/loopctl/loopctl.ico
  COMMENT "Building the Windows Installer package"
  VERBATIM)
add_custom_target(suite_package ALL DEPENDS ${SUITE_PACKAGE})

wine_script_test(package.tables package/tables.sh ${SUITE_PACKAGE} ${SUITE_PACKAGE_PROGRAMS}
                 ${PROJECT_VERSION})
wine_scenario(package.lifecycle package/lifecycle.sh ${SUITE_PACKAGE} ${SUITE_PACKAGE_PROGRAMS}
              $<TARGET_FILE:dialog_driver> $<TARGET_FILE:message_box> $<TARGET_FILE:security_text>)
wine_script_test(package.signing package/signing.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package.signing PROPERTIES TIMEOUT 300)
