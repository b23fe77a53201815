# ipctl under Wine (included by tests/wine/CMakeLists.txt): the program as it ships.

# A console program asking for no elevation; its own part is at most 128 KB (the same limit
# as in packaging/make-dist.sh).
wine_script_test(ipctl.program check_program.sh --own-size 131072 $<TARGET_FILE:ipctl> console asInvoker
                 "IPv4 address run command" ${PROJECT_VERSION})

# The real program run as a fleet tool runs it, in a network namespace of its own whose lan0
# it changes through the recording netsh (ipctl/common.sh); the exit-code probe gives the
# codes a shell cannot see whole. live: a remote desktop session on an address to remove, and
# a default gateway whose outgoing address an addition would move. records: the record of a
# run read from its file, undo and its check, and history.
foreach(scenario run arguments live records)
  wine_scenario(ipctl.${scenario} ipctl/${scenario}.sh $<TARGET_FILE:ipctl> $<TARGET_FILE:exit_code>)
endforeach()
# While the wizard's run holds the machine's lock of address runs (ipwizard driven by
# dialog_driver, its first netsh held).
wine_scenario(ipctl.lock ipctl/lock.sh $<TARGET_FILE:ipctl> $<TARGET_FILE:exit_code> $<TARGET_FILE:ipwizard>
              $<TARGET_FILE:dialog_driver>)
# Under a Japanese user locale.
wine_scenario(ipctl.japanese ipctl/japanese.sh $<TARGET_FILE:ipctl> $<TARGET_FILE:exit_code>)
set_property(TEST wine.ipctl.japanese APPEND PROPERTY ENVIRONMENT "LOCPATH=${SUITE_LOCALES}")
set_property(TEST wine.ipctl.japanese APPEND PROPERTY FIXTURES_REQUIRED locales)
# The events' message table in the real program, the event source's message file, formatted
# by FormatMessageW as Event Viewer formats it, in English and Japanese and under both locales.
wine_scenario(ipctl.events ipctl/events.sh $<TARGET_FILE:ipctl> $<TARGET_FILE:event_messages>)
set_property(TEST wine.ipctl.events APPEND PROPERTY ENVIRONMENT "LOCPATH=${SUITE_LOCALES}")
set_property(TEST wine.ipctl.events APPEND PROPERTY FIXTURES_REQUIRED locales)
