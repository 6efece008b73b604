# The host integrator's kit: the public headers (include/vexorin), checked on
# their own as C99 and as C++ in every build, and the minimal host in C
# (examples/minimal_host.c) that loads the plug-in like a workstation would.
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

if(NOT VX_BUILD_FUZZ)
  add_executable(minimal_host ${PROJECT_SOURCE_DIR}/examples/minimal_host.c)
  set_target_properties(minimal_host PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF
                        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  target_include_directories(minimal_host PRIVATE ${PROJECT_SOURCE_DIR}/include)
  target_compile_options(minimal_host PRIVATE ${_kit_warnings} -Wshadow -Wconversion)
  if(WIN32)
    target_link_options(minimal_host PRIVATE -static -static-libgcc)
  else()
    target_link_libraries(minimal_host PRIVATE ${CMAKE_DL_LIBS})
  endif()
  # The host needs the plug-in beside it to run.
  add_dependencies(minimal_host Vexorin)
endif()
