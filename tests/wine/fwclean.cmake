# fwclean under Wine (included by tests/wine/CMakeLists.txt).
add_test(NAME fwclean.program
         COMMAND ${WINE_TEST_DIR}/check_program.sh $<TARGET_FILE:fwclean> gui asInvoker
                 "Firewall entry cleanup" ${PROJECT_VERSION})
foreach(scenario netsh no-netsh)
  wine_scenario(fwclean.${scenario} fwclean.sh ${scenario} $<TARGET_FILE:fwclean>)
endforeach()
