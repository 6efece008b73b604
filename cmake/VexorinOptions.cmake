# Warnings and sanitizers for the project's own targets.
# vx_own_target(target) turns them on; third-party code never gets them.
add_library(vx_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(vx_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Werror
    # At -O2 and above GCC 12 reports null dereferences inside libstdc++'s own
    # string and vector code; the check runs in the unoptimised test build.
    $<$<CONFIG:Debug>:-Wnull-dereference>)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports std::string's own copies as overlapping at -O2 and above
  # (a known false positive of its -Wrestrict).
  target_compile_options(vx_warnings INTERFACE -Wno-restrict)
endif()

# The sanitizers apply to everything in the build, so the objects linked
# into the library, the tests and the tools agree on one run-time.
if(VX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Windows builds carry their C and C++ run-time inside, so the DLL and the
# simulator need nothing beside them.
add_library(vx_static_rt INTERFACE)
if(MINGW)
  target_link_options(vx_static_rt INTERFACE -static -static-libgcc -static-libstdc++)
endif()

# Fuzzing instruments every object for coverage; the fuzz targets link the
# libFuzzer driver themselves.
if(VX_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(vx_own_target target)
  target_link_libraries(${target} PRIVATE vx_warnings vx_static_rt)
endfunction()
