# Scenario tests: every tests/scenarios/*.scn is built into hostsim and
# played twice,
#   scenario_NAME        by the Linux build, against NAME.expected
#   scenario_NAME_wine   by the Linux build and the Windows x86_64 build under
#                        wine64 on a virtual X screen of its own (the plug-in's
#                        windows are real windows there), which must print the
#                        same transcript
# The runs share the plug-in's hourly log files beside the program, so they
# never run at the same time (RESOURCE_LOCK).
include_guard(GLOBAL)
if(TARGET hostsim)
  file(GLOB _vx_scenarios CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.scn)
  set(_vx_wine_hostsim ${PROJECT_SOURCE_DIR}/build/win64/hostsim.exe)
  foreach(_f ${_vx_scenarios})
    get_filename_component(_n ${_f} NAME_WE)
    add_test(NAME scenario_${_n}
      COMMAND ${CMAKE_COMMAND} -DHOSTSIM=$<TARGET_FILE:hostsim> -DSCENARIO=${_n}
              -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/${_n}.expected
              -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/scenario_${_n}.actual
              -P ${CMAKE_CURRENT_LIST_DIR}/check_scenario.cmake)
    add_test(NAME scenario_${_n}_wine
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-x11.sh
              ${PROJECT_SOURCE_DIR}/scripts/compare-runs.sh $<TARGET_FILE:hostsim> ${_vx_wine_hostsim}
              --scenario ${_n})
    set_tests_properties(scenario_${_n} scenario_${_n}_wine PROPERTIES RESOURCE_LOCK hostsim_logs)
  endforeach()
  # Scenarios with a mistake: exit code 2, the line, the plug-in finalised.
  file(GLOB _vx_mistakes CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/mistakes/*.scn)
  foreach(_f ${_vx_mistakes})
    get_filename_component(_n ${_f} NAME_WE)
    add_test(NAME scenario_mistake_${_n}
      COMMAND ${CMAKE_COMMAND} -DHOSTSIM=$<TARGET_FILE:hostsim> -DSCENARIO=${_f}
              -P ${CMAKE_CURRENT_LIST_DIR}/check_mistake.cmake)
    set_tests_properties(scenario_mistake_${_n} PROPERTIES RESOURCE_LOCK hostsim_logs)
  endforeach()
endif()
