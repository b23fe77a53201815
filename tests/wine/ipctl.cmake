# ipctl under Wine (included by tests/wine/CMakeLists.txt): the program as it ships.

# A console program asking for no elevation; its own part is at most 128 KB (the same limit
# as in packaging/make-dist.sh).
wine_script_test(ipctl.program check_program.sh --own-size 131072 $<TARGET_FILE:ipctl> console asInvoker
                 "IPv4 address run command" ${PROJECT_VERSION})
