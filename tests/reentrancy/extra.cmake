# The re-entrant host plays the simulated host's built-in scenarios with the
# plug-in linked in, and the simulator's operator, which finds the plug-in's
# operator entry point in this program.
if(NOT TARGET hostsim_core)
  message(FATAL_ERROR "tests/reentrancy needs the host simulator (VX_BUILD_TOOLS)")
endif()
target_sources(${_t} PRIVATE ${PROJECT_SOURCE_DIR}/tools/hostsim/operator_posix.cpp)
target_link_libraries(${_t} PRIVATE hostsim_core)
target_link_options(${_t} PRIVATE -Wl,--export-dynamic-symbol=VX_OperatorApi)
