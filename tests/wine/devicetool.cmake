# loopctl64 under Wine: its own scenario in a copy of the booted prefix.
if(WIN32)
  add_test(NAME wine.devicetool
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/devicetool.sh $<TARGET_FILE:loopctl64>
            ${SUITE_WINEPREFIX} ${CMAKE_CURRENT_SOURCE_DIR}/netloop.inf)
  set_tests_properties(wine.devicetool PROPERTIES
    FIXTURES_REQUIRED wineprefix
    RESOURCE_LOCK wineprefix  # the copy must not be taken while tests use the prefix
    TIMEOUT 600)
endif()
