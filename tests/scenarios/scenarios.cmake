# Scenario tests: every tests/scenarios/*.scn is built into hostsim and
# played by the Linux build against NAME.expected (scenario_NAME), and every
# scenario with a mistake (mistakes/*.scn) must stop as its first line says
# (scenario_mistake_NAME). Each of them is played again by each Windows build
# of VX_SCENARIO_WINDOWS_BUILDS, under wine on a virtual X screen of its own
# (the plug-in's windows are real windows there), which must print the same
# transcript byte for byte, end with the same exit code and say the same on
# its error output as the Linux build (scripts/compare-runs.sh):
#   ..._win32   the i686 hostsim.exe and DLLs, the deployment build, under
#               32-bit wine (skipped, exit 77, on a kernel that runs no
#               32-bit programs: scripts/wine32-check.sh)
#   ..._win64   the x86_64 build under wine64 (64-bit pointers and sizes in
#               the records)
# scripts/test.sh builds those folders before the tests run. The runs share
# the plug-in's hourly log files beside the programs, so they never run at
# the same time (RESOURCE_LOCK).
include_guard(GLOBAL)
set(VX_SCENARIO_WINDOWS_BUILDS win32 win64)
if(TARGET hostsim)
  set(_vx_compare ${PROJECT_SOURCE_DIR}/scripts/wine-x11.sh ${PROJECT_SOURCE_DIR}/scripts/compare-runs.sh)
  # vx_windows_runs(NAME ARGS...): NAME_<build> for each Windows build.
  function(vx_windows_runs name)
    foreach(_b ${VX_SCENARIO_WINDOWS_BUILDS})
      add_test(NAME ${name}_${_b}
        COMMAND ${CMAKE_COMMAND} -E env VX_WINE_ARCH=${_b}
                ${_vx_compare} $<TARGET_FILE:hostsim> ${PROJECT_SOURCE_DIR}/build/${_b}/hostsim.exe ${ARGN})
      set_tests_properties(${name}_${_b} PROPERTIES RESOURCE_LOCK hostsim_logs SKIP_RETURN_CODE 77)
    endforeach()
  endfunction()

  file(GLOB _vx_scenarios CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.scn)
  foreach(_f ${_vx_scenarios})
    get_filename_component(_n ${_f} NAME_WE)
    add_test(NAME scenario_${_n}
      COMMAND ${CMAKE_COMMAND} -DHOSTSIM=$<TARGET_FILE:hostsim> -DSCENARIO=${_n}
              -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/${_n}.expected
              -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/scenario_${_n}.actual
              -P ${CMAKE_CURRENT_LIST_DIR}/check_scenario.cmake)
    set_tests_properties(scenario_${_n} PROPERTIES RESOURCE_LOCK hostsim_logs)
    vx_windows_runs(scenario_${_n} --scenario ${_n})
  endforeach()
  # Scenarios with a mistake: exit code 2, the line, the plug-in finalised.
  file(GLOB _vx_mistakes CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/mistakes/*.scn)
  foreach(_f ${_vx_mistakes})
    get_filename_component(_n ${_f} NAME_WE)
    add_test(NAME scenario_mistake_${_n}
      COMMAND ${CMAKE_COMMAND} -DHOSTSIM=$<TARGET_FILE:hostsim> -DSCENARIO=${_f}
              -P ${CMAKE_CURRENT_LIST_DIR}/check_mistake.cmake)
    set_tests_properties(scenario_mistake_${_n} PROPERTIES RESOURCE_LOCK hostsim_logs)
    vx_windows_runs(scenario_mistake_${_n} --scenario ${_f})
  endforeach()
endif()
