# Plays a scenario with a mistake in it: hostsim must stop with exit code 2
# and name the line and the mistake its first comment line gives
# ("# stops at line N: words of the message"):
#   cmake -DHOSTSIM=path -DSCENARIO=file -P check_mistake.cmake
foreach(v HOSTSIM SCENARIO)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "check_mistake.cmake needs -D${v}=...")
  endif()
endforeach()
file(STRINGS "${SCENARIO}" _first LIMIT_COUNT 1)
if(NOT _first MATCHES "^# stops at (line [0-9]+): (.*)$")
  message(FATAL_ERROR "${SCENARIO} does not say where it stops")
endif()
set(_line "${CMAKE_MATCH_1}")
set(_what "${CMAKE_MATCH_2}")
execute_process(COMMAND "${HOSTSIM}" --scenario "${SCENARIO}"
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 2)
  message(FATAL_ERROR "exit code ${_rc}, not 2\n${_err}")
endif()
string(FIND "${_err}" "${_line}" _at_line)
string(FIND "${_err}" "${_what}" _at_what)
if(_at_line LESS 0 OR _at_what LESS 0)
  message(FATAL_ERROR "the message does not say \"${_line}\" and \"${_what}\":\n${_err}")
endif()
# The plug-in is finalised before hostsim stops (unless the mistake was
# found before anything was played).
if(_out MATCHES "init \\(" AND NOT _out MATCHES "PT_Finalize")
  message(FATAL_ERROR "the plug-in was left running:\n${_out}")
endif()
