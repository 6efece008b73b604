# Plays one built-in scenario with hostsim and compares the transcript with
# its expected file:
#   cmake -DHOSTSIM=path -DSCENARIO=name -DEXPECTED=file -DACTUAL=file -P check_scenario.cmake
# With the environment variable VX_UPDATE_EXPECTED set (to anything), the
# transcript is written to the expected file instead:
#   VX_UPDATE_EXPECTED=1 ctest --preset test -R '^scenario_'
foreach(v HOSTSIM SCENARIO EXPECTED ACTUAL)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "check_scenario.cmake needs -D${v}=...")
  endif()
endforeach()

execute_process(COMMAND "${HOSTSIM}" --scenario "${SCENARIO}"
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
file(WRITE "${ACTUAL}" "${_out}")

if(DEFINED ENV{VX_UPDATE_EXPECTED})
  file(WRITE "${EXPECTED}" "${_out}")
  message(STATUS "wrote ${EXPECTED}")
elseif(NOT EXISTS "${EXPECTED}")
  message(FATAL_ERROR "no expected transcript ${EXPECTED}; write it with VX_UPDATE_EXPECTED=1")
else()
  file(READ "${EXPECTED}" _expected)
  if(NOT _out STREQUAL _expected)
    find_program(_diff diff)
    if(_diff)
      execute_process(COMMAND "${_diff}" -u "${EXPECTED}" "${ACTUAL}" OUTPUT_VARIABLE _d)
      message("${_d}")
    endif()
    message(FATAL_ERROR "the transcript of ${SCENARIO} differs from ${EXPECTED} (this run: ${ACTUAL})")
  endif()
endif()

if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "hostsim --scenario ${SCENARIO} exited with ${_rc}: ${_err}")
endif()
