# loopctl under Wine (included by tests/wine/CMakeLists.txt): the real front end beside the
# real device tool, driven through its dialog by dialog_driver, one script a scenario in
# loopctl/; screenshots under scenarios/loopctl-*/shots.

wine_script_test(loopctl.program check_program.sh --own-size 81920 $<TARGET_FILE:loopctl>
                 gui requireAdministrator
                 "Loopback network adapter installer" ${PROJECT_VERSION})
# The check refuses each fault it is there for, in copies of loopctl changed in one place and
# in the probes built without our stack protector.
wine_script_test(check_program.refuses check_program_refuses.sh $<TARGET_FILE:loopctl>
                 requireAdministrator "Loopback network adapter installer" ${PROJECT_VERSION}
                 $<TARGET_FILE:unprotected_probe> $<TARGET_FILE:libssp_probe>)
foreach(scenario english japanese missing second slow held closing sessionend restart)
  wine_scenario(loopctl.${scenario} loopctl/${scenario}.sh $<TARGET_FILE:loopctl>
                $<TARGET_FILE:loopctl64> ${WINE_TEST_DIR}/netloop.inf $<TARGET_FILE:dialog_driver>
                $<TARGET_FILE:session_probe>)
  set_property(TEST wine.loopctl.${scenario} APPEND PROPERTY ENVIRONMENT "LOCPATH=${SUITE_LOCALES}")
  set_property(TEST wine.loopctl.${scenario} APPEND PROPERTY FIXTURES_REQUIRED locales)
endforeach()
