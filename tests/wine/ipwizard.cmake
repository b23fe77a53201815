# ipwizard under Wine (included by tests/wine/CMakeLists.txt): the program as it ships, and
# the wizard driven through its pages by dialog_driver in a network namespace of its own.

add_test(NAME ipwizard.program
         COMMAND ${WINE_TEST_DIR}/check_program.sh $<TARGET_FILE:ipwizard> gui requireAdministrator
                 "Add/Remove IP Address Wizard" ${PROJECT_VERSION})
foreach(scenario road remove stop progress stoprun)
  wine_scenario(ipwizard.${scenario} ipwizard.sh ${scenario} $<TARGET_FILE:ipwizard>
                $<TARGET_FILE:dialog_driver>)
endforeach()
