# The panel test loads the built renderer from where the build put it.
add_dependencies(${_t} htmDraw)
target_compile_definitions(${_t} PRIVATE VX_HTMDRAW_FILE="$<TARGET_FILE:htmDraw>")
target_compile_definitions(${_t} PRIVATE
  VX_TICKET_TEMPLATE_1024="${PROJECT_SOURCE_DIR}/resources/vexorin_1024.html")
