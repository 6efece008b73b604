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
  # The picture book of the road, made by the Windows build under wine: the
  # real windows as pictures, every one of them in the index (the x86_64
  # build, which runs wherever wine64 does).
  add_test(NAME scenario_road_pictures_wine
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-picture-book.sh ${PROJECT_SOURCE_DIR}/build/win64/hostsim.exe road
            ${CMAKE_CURRENT_BINARY_DIR}/picture-book-road)
  set_tests_properties(scenario_road_pictures_wine PROPERTIES RESOURCE_LOCK hostsim_logs)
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
  # The command line's conventions: a name, the exit code, the arguments,
  # then OUT text / ERR text that standard output / error must hold.
  function(vx_cli_test name rc args)
    cmake_parse_arguments(PARSE_ARGV 3 _c "" "OUT;ERR" "")
    set(_more)
    if(DEFINED _c_OUT)
      list(APPEND _more "-DOUT=${_c_OUT}")
    endif()
    if(DEFINED _c_ERR)
      list(APPEND _more "-DERR=${_c_ERR}")
    endif()
    add_test(NAME scenario_cli_${name}
      COMMAND ${CMAKE_COMMAND} -DHOSTSIM=$<TARGET_FILE:hostsim> "-DARGS=${args}" -DRC=${rc} ${_more}
              -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_cli.cmake)
    set_tests_properties(scenario_cli_${name} PROPERTIES RESOURCE_LOCK hostsim_logs)
  endfunction()
  vx_cli_test(unknown_option 2 "--bogus" ERR "unknown option --bogus\nTry 'hostsim --help' for more information.")
  vx_cli_test(value_missing 2 "--scenario" ERR "option --scenario needs a value")
  vx_cli_test(value_not_taken 2 "--trace=1" ERR "option --trace takes no value")
  vx_cli_test(stray_argument 2 "road" ERR "unexpected argument road")
  vx_cli_test(opt_equals_value 0 "--scenario=postpone" OUT "scenario postpone:")
  vx_cli_test(opt_space_value 0 "--scenario;postpone" OUT "scenario postpone:")
  vx_cli_test(unknown_scenario 1 "--scenario=no-such" ERR "no built-in scenario or file no-such (see --list-scenarios)")
  vx_cli_test(unknown_built_in 2 "--show-scenario=no-such" ERR "no built-in scenario no-such (see --list-scenarios)")
  vx_cli_test(list_commands 0 "--list-commands" OUT "busy on|off  what the host answers")
  vx_cli_test(version 0 "--version" OUT "hostsim ")
  vx_cli_test(help 0 "--help" OUT "--scenario=FILE|NAME")
  vx_cli_test(screen_malformed 2 "--screen=800by600" ERR "--screen is WIDTHxHEIGHT, at least 640x480")
  vx_cli_test(screen_small 2 "--screen=320x200" ERR "--screen is WIDTHxHEIGHT, at least 640x480")
  vx_cli_test(format_unknown 2 "--format=xml" ERR "--format is text or jsonl, not xml")
  # The transcript as JSON lines, event by event.
  add_test(NAME scenario_cli_jsonl
    COMMAND ${CMAKE_COMMAND} -DHOSTSIM=$<TARGET_FILE:hostsim> -DSCENARIO=road -P ${CMAKE_CURRENT_LIST_DIR}/check_jsonl.cmake)
  set_tests_properties(scenario_cli_jsonl PROPERTIES RESOURCE_LOCK hostsim_logs)
  # Standard input as the scenario: a name no command made is found before
  # anything plays.
  add_test(NAME scenario_cli_stdin
    COMMAND ${CMAKE_COMMAND} -DHOSTSIM=$<TARGET_FILE:hostsim> "-DARGS=--scenario;-" -DRC=2
            -DINPUT=${CMAKE_CURRENT_LIST_DIR}/cli/unknown-name.txt "-DERR=stdin:4:6: no blank T9" "-DNOT_OUT=init ("
            -P ${CMAKE_CURRENT_LIST_DIR}/check_cli.cmake)
  set_tests_properties(scenario_cli_stdin PROPERTIES RESOURCE_LOCK hostsim_logs)
endif()
