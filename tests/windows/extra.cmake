# The panel test loads the built renderer from where the build put it.
add_dependencies(${_t} htmDraw)
target_compile_definitions(${_t} PRIVATE VX_HTMDRAW_FILE="$<TARGET_FILE:htmDraw>")
target_compile_definitions(${_t} PRIVATE
  VX_TICKET_TEMPLATE_1024="${PROJECT_SOURCE_DIR}/resources/vexorin_1024.html")
# A library with start-up code of its own, for the probe of the closing
# library (found, never run).
add_library(vx_startup_marker SHARED ${CMAKE_CURRENT_SOURCE_DIR}/windows/startup_marker.cpp)
set_target_properties(vx_startup_marker PROPERTIES PREFIX "")
add_dependencies(${_t} vx_startup_marker)
target_compile_definitions(${_t} PRIVATE VX_STARTUP_MARKER_FILE="$<TARGET_FILE:vx_startup_marker>")
