# The product version, set once in project(VERSION) in the top-level
# CMakeLists.txt, and how every shipped file carries it:
#   vx_version.h      VX_VERSION_TEXT ("1.0.0") for code that prints it
#   vx_version_info(TARGET DESCRIPTION)
#     Windows: a VERSIONINFO resource (file and product version, product
#              name, description, original file name) in the DLL or program
#     elsewhere: an ELF note (owner "Vexorin", type 1) holding the version
#              text in the library, in a loaded segment, so a host finds it
#              from any address of the library (tools/hostsim/module_version.cpp)
#              and tools like `readelf -n` show it
set(VX_VERSION_TEXT ${PROJECT_VERSION})
set(_vx_generated ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/resources/version/vx_version.h.in ${_vx_generated}/vx_version.h @ONLY)
add_library(vx_version INTERFACE)
target_include_directories(vx_version INTERFACE ${_vx_generated})

function(vx_version_info target description)
  get_target_property(_type ${target} TYPE)
  get_target_property(_name ${target} OUTPUT_NAME)
  if(NOT _name)
    set(_name ${target})
  endif()
  target_link_libraries(${target} PRIVATE vx_version)
  if(WIN32)
    if(_type STREQUAL "EXECUTABLE")
      set(VX_FILE_TYPE VFT_APP)
      set(VX_ORIGINAL_FILENAME ${_name}.exe)
    else()
      set(VX_FILE_TYPE VFT_DLL)
      set(VX_ORIGINAL_FILENAME ${_name}.dll)
    endif()
    set(VX_INTERNAL_NAME ${_name})
    set(VX_FILE_DESCRIPTION "${description}")
    set(_rc ${_vx_generated}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/resources/version/version_info.rc.in ${_rc} @ONLY)
    target_sources(${target} PRIVATE ${_rc})
  elseif(NOT _type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/resources/version/version_note.cpp)
  endif()
endfunction()
