# loopctl64 under Wine (included by tests/wine/CMakeLists.txt).
wine_script_test(loopctl64.program check_program.sh --own-size 40960 $<TARGET_FILE:loopctl64> gui none
                 "Loopback adapter device tool" ${PROJECT_VERSION})
wine_scenario(loopctl64 loopctl64.sh $<TARGET_FILE:loopctl64> ${WINE_TEST_DIR}/netloop.inf)
# get runs at every start of loopctl and after every change: the tool imports neither user32
# nor shell32, whose loading under Wine takes as long as the whole get (remove and the restart
# load user32 when they run).
add_test(NAME loopctl64.imports
         COMMAND sh -c "! x86_64-w64-mingw32-objdump -p \"$0\" | grep -iE 'DLL Name: (user32|shell32)\\.dll'"
                 $<TARGET_FILE:loopctl64>)
