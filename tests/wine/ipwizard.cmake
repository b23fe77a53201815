# ipwizard under Wine (included by tests/wine/CMakeLists.txt): the program as it ships, and
# the wizard driven through its pages by dialog_driver in a network namespace of its own, one
# script a scenario in ipwizard/.

# Its own part, the file less the specified 400 x 300 welcome picture (bitmap 132), is at most
# 184 KB; the same limits as in packaging/make-dist.sh.
wine_script_test(ipwizard.program check_program.sh --own-size 188416 --set-aside bitmap:132
                 $<TARGET_FILE:ipwizard> gui requireAdministrator
                 "Add/Remove IP Address Wizard" ${PROJECT_VERSION})
# undo: the run's record file, and "Undo this change" on the completion page giving lan0 back.
foreach(scenario road remove stop progress stoprun adapters heldkey dots refuse undo)
  wine_scenario(ipwizard.${scenario} ipwizard/${scenario}.sh $<TARGET_FILE:ipwizard>
                $<TARGET_FILE:dialog_driver>)
endforeach()
# The wizard in Japanese, under a Japanese user locale.
wine_scenario(ipwizard.japanese ipwizard/japanese.sh $<TARGET_FILE:ipwizard> $<TARGET_FILE:dialog_driver>)
set_property(TEST wine.ipwizard.japanese APPEND PROPERTY ENVIRONMENT "LOCPATH=${SUITE_LOCALES}")
set_property(TEST wine.ipwizard.japanese APPEND PROPERTY FIXTURES_REQUIRED locales)
# Asked whether the session may end, idle, mid-run and after it (session_probe).
wine_scenario(ipwizard.sessionend ipwizard/sessionend.sh $<TARGET_FILE:ipwizard> $<TARGET_FILE:dialog_driver>
              $<TARGET_FILE:session_probe>)
# An installer's request to close, idle and mid-run, and a critical end (session_probe).
wine_scenario(ipwizard.installer ipwizard/installer.sh $<TARGET_FILE:ipwizard> $<TARGET_FILE:dialog_driver>
              $<TARGET_FILE:session_probe>)
# The same request sent to every window of the wizard, its notice or its stop question open.
wine_scenario(ipwizard.boxopen ipwizard/boxopen.sh $<TARGET_FILE:ipwizard> $<TARGET_FILE:dialog_driver>
              $<TARGET_FILE:session_probe>)
# A netsh that never ends: the wizard ends it after two minutes.
wine_scenario(ipwizard.hung ipwizard/hung.sh $<TARGET_FILE:ipwizard> $<TARGET_FILE:dialog_driver>)
set_tests_properties(wine.ipwizard.hung PROPERTIES TIMEOUT 420)
# What a run meets on lan0 and what a read after it finds, in English and in Japanese.
# A removal that would cut a remote desktop session, and an addition that moves the outgoing
# address, on a lan0 with a session and then a gateway; in English and in Japanese.
wine_scenario(ipwizard.live ipwizard/live.sh $<TARGET_FILE:ipwizard> $<TARGET_FILE:dialog_driver>)
wine_scenario(ipwizard.live_ja ipwizard/live.sh $<TARGET_FILE:ipwizard> $<TARGET_FILE:dialog_driver>)
set_property(TEST wine.ipwizard.live_ja APPEND PROPERTY ENVIRONMENT "LIVE_LANGUAGE=ja;LOCPATH=${SUITE_LOCALES}")
set_property(TEST wine.ipwizard.live_ja APPEND PROPERTY FIXTURES_REQUIRED locales)
wine_scenario(ipwizard.meets ipwizard/meets.sh $<TARGET_FILE:ipwizard> $<TARGET_FILE:dialog_driver>)
wine_scenario(ipwizard.meets_ja ipwizard/meets.sh $<TARGET_FILE:ipwizard> $<TARGET_FILE:dialog_driver>)
set_property(TEST wine.ipwizard.meets_ja APPEND PROPERTY ENVIRONMENT "MEETS_LANGUAGE=ja;LOCPATH=${SUITE_LOCALES}")
set_property(TEST wine.ipwizard.meets_ja APPEND PROPERTY FIXTURES_REQUIRED locales)
