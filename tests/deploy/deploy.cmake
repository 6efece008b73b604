# What ships: the product version in every shipped file, the release
# bundle (scripts/bundle.sh) and the deployment guide. scripts/test.sh makes
# the Windows builds and the bundle before the tests run.
set(_build ${PROJECT_SOURCE_DIR}/build)
set(_here ${CMAKE_CURRENT_LIST_DIR})
set(_zip ${_build}/win32/vexorin-${PROJECT_VERSION}-win32.zip)

# hostsim --version: its own version and the loaded plug-in's, on Linux
# (the library's version note) and by each Windows build (the DLL's version
# resource; the i686 one is skipped where the kernel runs no 32-bit programs).
if(TARGET hostsim)
  add_test(NAME hostsim_version
    COMMAND ${_here}/check-hostsim-version.sh ${PROJECT_VERSION} $<TARGET_FILE:hostsim>)
endif()
foreach(_b win32 win64)
  add_test(NAME hostsim_version_${_b}
    COMMAND ${CMAKE_COMMAND} -E env VX_WINE_ARCH=${_b} WINEPREFIX=${_build}/wineprefix-version-${_b}
            ${_here}/check-hostsim-version.sh ${PROJECT_VERSION} ${_build}/${_b}/hostsim.exe)
  set_tests_properties(hostsim_version_${_b} PROPERTIES SKIP_RETURN_CODE 77)
endforeach()

# The i686 files carry the version resource (read from the files).
add_test(NAME windows_i686_version_resources
  COMMAND ${CMAKE_COMMAND} -E env STRINGS=i686-w64-mingw32-strings
          ${_here}/check-version-resource.sh ${PROJECT_VERSION}
          ${_build}/win32/Vexorin.dll ${_build}/win32/htmDraw.dll
          ${_build}/win32/tools/logclient/LogClient.dll ${_build}/win32/hostsim.exe)

# The release bundle: what it holds, and the road played from it unpacked
# with the i686 hostsim.exe beside the DLLs.
add_test(NAME release_bundle_contents
  COMMAND ${_here}/check-bundle.sh contents ${_zip} ${PROJECT_VERSION})
add_test(NAME release_bundle_road_win32
  COMMAND ${_here}/check-bundle.sh road ${_zip} ${PROJECT_VERSION} ${_build}/win32/hostsim.exe
          ${PROJECT_SOURCE_DIR}/tests/scenarios/road.expected)
set_tests_properties(release_bundle_road_win32 PROPERTIES SKIP_RETURN_CODE 77)

# The deployment guide quotes the collector configuration the log tests run.
add_test(NAME deployment_guide_collector_configuration
  COMMAND ${CMAKE_COMMAND} -DDOC=${PROJECT_SOURCE_DIR}/docs/DEPLOYMENT.md
          -DQUOTED=${PROJECT_SOURCE_DIR}/deploy/collector/vexorin-rsyslog.conf
          -P ${_here}/check_doc_quotes.cmake)
