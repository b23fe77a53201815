# loopctl under Wine (included by tests/wine/CMakeLists.txt): the real front end beside the
# real device tool, driven through its dialog by dialog_driver; screenshots under
# scenarios/loopctl-*/shots.

add_test(NAME loopctl.program
         COMMAND ${WINE_TEST_DIR}/check_program.sh $<TARGET_FILE:loopctl> gui requireAdministrator
                 "Loopback network adapter installer" ${PROJECT_VERSION})
if(TARGET loopctl64)
  foreach(scenario english japanese missing second slow)
    wine_scenario(loopctl.${scenario} loopctl.sh ${scenario} $<TARGET_FILE:loopctl>
                  $<TARGET_FILE:loopctl64> ${WINE_TEST_DIR}/netloop.inf $<TARGET_FILE:dialog_driver>)
    set_property(TEST wine.loopctl.${scenario} APPEND PROPERTY ENVIRONMENT "LOCPATH=${SUITE_LOCALES}")
    set_property(TEST wine.loopctl.${scenario} APPEND PROPERTY FIXTURES_REQUIRED locales)
  endforeach()
endif()
