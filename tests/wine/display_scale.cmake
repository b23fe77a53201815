# The programs at display scales under Wine (included by tests/wine/CMakeLists.txt): the
# texts measured in their dialogs at 100, 125, 150 and 200 %, the icon sizes in use, and
# screenshots of every page and dialog at 100 and 150 % under scenarios/display-scale/shots.

# scale_probe reads the front end's texts from its own table and the wizard's page list
# and status texts from the wizard's code; icon_spy.dll is hooked into a running program.
add_executable(scale_probe probes/scale_probe.cpp probes/scale_probe.rc)
target_link_libraries(scale_probe PRIVATE loopctl_core ipwizard_win)
target_link_options(scale_probe PRIVATE -municode)
suite_resources(scale_probe probes/scale_probe.rc LEVEL asInvoker WINDOWED)
add_library(icon_spy SHARED probes/icon_spy.cpp)
set_target_properties(icon_spy PROPERTIES PREFIX "")

if(TARGET loopctl64)
  wine_scenario(display_scale display_scale.sh $<TARGET_FILE:ipwizard> $<TARGET_FILE:loopctl>
                $<TARGET_FILE:loopctl64> $<TARGET_FILE:scale_probe> $<TARGET_FILE:icon_spy>)
  set_property(TEST wine.display_scale APPEND PROPERTY ENVIRONMENT "LOCPATH=${SUITE_LOCALES}")
  set_property(TEST wine.display_scale APPEND PROPERTY FIXTURES_REQUIRED locales)
  set_property(TEST wine.display_scale PROPERTY TIMEOUT 600)
endif()
