# The host integrator's kit: the public headers (include/vexorin), checked on
# their own as C99 and as C++ in every build.
set(_kit_warnings -Wall -Wextra -Wpedantic -Werror)

add_library(vx_public_headers_c OBJECT ${PROJECT_SOURCE_DIR}/tests/kit/public_headers.c)
set_target_properties(vx_public_headers_c PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
add_library(vx_public_headers_cxx OBJECT ${PROJECT_SOURCE_DIR}/tests/kit/public_headers.cpp)
foreach(t vx_public_headers_c vx_public_headers_cxx)
  # Only the public folder: the checks see what a host's developer sees.
  target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR}/include)
  target_compile_options(${t} PRIVATE ${_kit_warnings})
endforeach()
# Whoever builds the plug-in builds the checks.
add_dependencies(Vexorin vx_public_headers_c vx_public_headers_cxx)
