# A library for the tests to load: vx_probe.so beside the test program.
add_library(vx_probe MODULE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/probe_module.cpp)
target_link_libraries(vx_probe PRIVATE vx_platform)
set_target_properties(vx_probe PROPERTIES PREFIX "" OUTPUT_NAME vx_probe)
vx_own_target(vx_probe)
add_dependencies(${_t} vx_probe)
target_compile_definitions(${_t} PRIVATE VX_PROBE_FILE="$<TARGET_FILE:vx_probe>")
