# The host simulator's own tests use its library; the scenario tests play
# the built-in scenarios against their expected transcripts.
if(NOT TARGET hostsim_core)
  message(FATAL_ERROR "tests/scenarios needs the host simulator (VX_BUILD_TOOLS)")
endif()
target_link_libraries(${_t} PRIVATE hostsim_core)
include(${CMAKE_CURRENT_LIST_DIR}/scenarios.cmake)
