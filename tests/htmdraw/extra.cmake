# The htmDraw tests use its layout directly and load the built htmDraw.so
# the way the plug-in does.
target_link_libraries(${_t} PRIVATE vx_htmdraw_layout)
add_dependencies(${_t} htmDraw)
target_compile_definitions(${_t} PRIVATE VX_HTMDRAW_FILE="$<TARGET_FILE:htmDraw>")
