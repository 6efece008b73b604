# The host integrator's kit in the tests: the minimal host (examples/) runs
# against the plug-in on Linux, and as a Windows program under wine against
# the DLLs of the win32 and win64 builds (built by scripts/test.sh before the
# tests run). The host checks every answer itself; its last line says so.
add_test(NAME minimal_host_linux COMMAND $<TARGET_FILE:minimal_host> $<TARGET_FILE:Vexorin>)
set_tests_properties(minimal_host_linux PROPERTIES
  PASS_REGULAR_EXPRESSION "minimal host: every step answered as expected"
  FAIL_REGULAR_EXPRESSION "FAIL")

set(_kit_build ${PROJECT_SOURCE_DIR}/build)
add_test(NAME minimal_host_windows_i686
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_minimal_host_wine.sh /usr/lib/wine/wine
          ${_kit_build}/wineprefix-i686 ${_kit_build}/win32/minimal_host.exe ${_kit_build}/win32/Vexorin.dll)
add_test(NAME minimal_host_windows_x86_64
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_minimal_host_wine.sh /usr/lib/wine/wine64
          ${_kit_build}/wineprefix-kit64 ${_kit_build}/win64/minimal_host.exe ${_kit_build}/win64/Vexorin.dll)
set_tests_properties(minimal_host_windows_i686 minimal_host_windows_x86_64 PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 600)
