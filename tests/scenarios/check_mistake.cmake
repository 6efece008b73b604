# Plays a scenario with a mistake in it: hostsim must stop with exit code 2
# and name the place and the mistake its first comment line gives
# ("# stops at LINE:COLUMN: words of the message") as FILE:LINE:COLUMN:
# message, on standard error and in the transcript where the run stopped:
#   cmake -DHOSTSIM=path -DSCENARIO=file -P check_mistake.cmake
foreach(v HOSTSIM SCENARIO)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "check_mistake.cmake needs -D${v}=...")
  endif()
endforeach()
file(STRINGS "${SCENARIO}" _first LIMIT_COUNT 1)
if(NOT _first MATCHES "^# stops at ([0-9]+:[0-9]+): (.*)$")
  message(FATAL_ERROR "${SCENARIO} does not say where it stops")
endif()
get_filename_component(_file "${SCENARIO}" NAME)
set(_where "${_file}:${CMAKE_MATCH_1}: ${CMAKE_MATCH_2}")
execute_process(COMMAND "${HOSTSIM}" --scenario "${SCENARIO}"
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 2)
  message(FATAL_ERROR "exit code ${_rc}, not 2\n${_err}")
endif()
string(FIND "${_err}" "${_where}" _at)
if(_at LESS 0)
  message(FATAL_ERROR "the message does not say \"${_where}\":\n${_err}")
endif()
# The plug-in is finalised before hostsim stops (unless the mistake was
# found before anything was played), and the transcript says where.
if(_out MATCHES "init \\(")
  if(NOT _out MATCHES "PT_Finalize")
    message(FATAL_ERROR "the plug-in was left running:\n${_out}")
  endif()
  string(FIND "${_out}" "stopped: ${_where}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "the transcript does not say where the run stopped:\n${_out}")
  endif()
endif()
