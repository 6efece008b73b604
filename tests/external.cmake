# Checks on the builds that scripts/test.sh makes beside this one before the
# tests run: the Windows DLLs' export tables and bounded runs of the libFuzzer
# targets. (The scenarios, played on Linux and under wine64, are in
# tests/scenarios.)
set(_build ${PROJECT_SOURCE_DIR}/build)
add_test(NAME windows_i686_exports
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-exports.sh ${_build}/win32/src/Vexorin.dll)
add_test(NAME windows_x86_64_exports
  COMMAND ${CMAKE_COMMAND} -E env OBJDUMP=x86_64-w64-mingw32-objdump
          ${PROJECT_SOURCE_DIR}/scripts/check-exports.sh ${_build}/win64/Vexorin.dll)

# Each fuzz target runs for VX_FUZZ_SECONDS (default 60) from its checked-in
# seeds (fuzz/corpus/<name>, when present) plus what earlier runs found.
file(GLOB _fuzzers ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(f ${_fuzzers})
  get_filename_component(_name ${f} NAME_WE)
  add_test(NAME fuzz_${_name}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/run-fuzzer.sh ${_build}/fuzz/fuzz/vx_${_name} ${_name})
endforeach()

# The message dialog as a real window: the Windows x86_64 build under wine64
# on a virtual X screen of the test's own, answered by a key and by its
# countdown; the screenshot is kept in build/screenshots.
add_test(NAME wine_message_dialog
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-dialog-test.sh ${_build}/win64/vx_dialog_demo.exe
          ${_build}/screenshots/confirmation.png)

# The operator's real clicks and keys (X events under wine64) reach the
# widget model through the Win32 backend: the control gallery's state after
# each step.
add_test(NAME wine_control_gallery_input
  COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/gallery_input_test.sh ${_build}/win64/vx_control_gallery.exe)
