# fwclean under Wine (included by tests/wine/CMakeLists.txt).
wine_script_test(fwclean.program check_program.sh --own-size 32768 $<TARGET_FILE:fwclean> gui asInvoker
                 "Firewall entry cleanup" ${PROJECT_VERSION})
foreach(scenario netsh no-netsh)
  wine_scenario(fwclean.${scenario} fwclean/${scenario}.sh $<TARGET_FILE:fwclean>)
endforeach()
