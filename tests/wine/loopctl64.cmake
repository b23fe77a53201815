# loopctl64 under Wine (included by tests/wine/CMakeLists.txt).
wine_script_test(loopctl64.program check_program.sh --own-size 40960 $<TARGET_FILE:loopctl64> gui none
                 "Loopback adapter device tool" ${PROJECT_VERSION})
wine_scenario(loopctl64 loopctl64.sh $<TARGET_FILE:loopctl64> ${WINE_TEST_DIR}/netloop.inf)
