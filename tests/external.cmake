# Checks on the builds that scripts/test.sh makes beside this one before the
# tests run: the Windows DLLs' export tables, bounded runs of the libFuzzer
# targets and the Windows programs under wine. (The scenarios, played on
# Linux and by the Windows builds under wine, are in tests/scenarios; the
# product version and the release bundle in tests/deploy.)
set(_build ${PROJECT_SOURCE_DIR}/build)
add_test(NAME windows_i686_exports
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-exports.sh ${_build}/win32/Vexorin.dll)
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

# The Windows programs as real windows, by each Windows build: the i686 one
# under 32-bit wine (skipped, exit 77, where the kernel runs no 32-bit
# programs), the x86_64 one under wine64, each on a virtual X screen of the
# test's own.
foreach(_b win32 win64)
  # The message dialog answered by a key and by its countdown; the
  # screenshot is kept in build/screenshots.
  add_test(NAME wine_message_dialog_${_b}
    COMMAND ${CMAKE_COMMAND} -E env VX_WINE_ARCH=${_b}
            ${PROJECT_SOURCE_DIR}/scripts/wine-dialog-test.sh ${_build}/${_b}/vx_dialog_demo.exe
            ${_build}/screenshots/confirmation-${_b}.png)
  # The operator's real clicks and keys (X events) reach the widget model
  # through the Win32 backend: the control gallery's state after each step.
  add_test(NAME wine_control_gallery_input_${_b}
    COMMAND ${CMAKE_COMMAND} -E env VX_WINE_ARCH=${_b}
            ${PROJECT_SOURCE_DIR}/tests/wine/gallery_input_test.sh ${_build}/${_b}/vx_control_gallery.exe)
  set_tests_properties(wine_message_dialog_${_b} wine_control_gallery_input_${_b} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
