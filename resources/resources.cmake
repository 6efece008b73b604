# The plug-in library's resources (resources/vexorin.rc and the files it
# names). Included from src/CMakeLists.txt once the targets vexorin_core and
# Vexorin exist:
#   Windows: the resource compiler builds the script into the DLL itself, so
#            the library finds them through its own module handle.
#   elsewhere: a source generated from the same script registers the same
#            bytes under the same types and names; it joins vexorin_core, so
#            the shared library and every test program that links the core
#            carry them.
block()
  set(_dir ${CMAKE_CURRENT_LIST_DIR})
  set(_script ${_dir}/vexorin.rc)
  file(GLOB _files CONFIGURE_DEPENDS ${_dir}/*.html)
  if(WIN32)
    set_property(SOURCE ${_script} APPEND PROPERTY OBJECT_DEPENDS ${_files})
    set_property(SOURCE ${_script} APPEND PROPERTY INCLUDE_DIRECTORIES ${_dir})
    target_sources(Vexorin PRIVATE ${_script})
  else()
    set(_out ${CMAKE_CURRENT_BINARY_DIR}/embedded_resources.cpp)
    add_custom_command(OUTPUT ${_out}
      COMMAND ${CMAKE_COMMAND} -DSCRIPT=${_script} -DOUTPUT=${_out}
              -P ${_dir}/embed_resources.cmake
      DEPENDS ${_dir}/embed_resources.cmake ${_script} ${_files}
      COMMENT "Embedding the library's resources" VERBATIM)
    target_sources(vexorin_core PRIVATE ${_out})
  endif()
endblock()
