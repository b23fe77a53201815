# loopctl64 under Wine (included by tests/wine/CMakeLists.txt).
add_test(NAME devicetool.program
         COMMAND ${WINE_TEST_DIR}/check_program.sh $<TARGET_FILE:loopctl64> gui none
                 "Loopback adapter device tool" ${PROJECT_VERSION})
wine_scenario(devicetool devicetool.sh $<TARGET_FILE:loopctl64> ${WINE_TEST_DIR}/netloop.inf)
