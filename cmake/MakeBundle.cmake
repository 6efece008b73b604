# Makes the release bundle of the Windows i686 build (the `bundle` target):
#   cmake -DSOURCE=dir -DBINARY=dir -DVERSION=x.y.z -DFILES="dll;dll;..." -P MakeBundle.cmake
# BINARY/vexorin-VERSION-win32.zip holds one folder vexorin-VERSION-win32/:
#   the DLLs (FILES), which go beside the plug-in on the workstation
#   docs/         DEPLOYMENT.md, and HOST_GUIDE.md when the source has it
#   examples/     the host's settings for the plug-in, panel template overrides
#   collector/    the log collector's rsyslog configuration
#   SHA256SUMS    the SHA-256 of every other file ("sha256sum -c SHA256SUMS")
foreach(v SOURCE BINARY VERSION FILES)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "MakeBundle.cmake needs -D${v}=...")
  endif()
endforeach()
set(_name vexorin-${VERSION}-win32)
set(_stage ${BINARY}/bundle)
set(_root ${_stage}/${_name})
file(REMOVE_RECURSE ${_stage})
file(MAKE_DIRECTORY ${_root}/docs ${_root}/examples ${_root}/collector)

file(COPY ${FILES} DESTINATION ${_root})
file(COPY ${SOURCE}/docs/DEPLOYMENT.md DESTINATION ${_root}/docs)
if(EXISTS ${SOURCE}/docs/HOST_GUIDE.md)
  file(COPY ${SOURCE}/docs/HOST_GUIDE.md DESTINATION ${_root}/docs)
endif()
file(COPY ${SOURCE}/deploy/examples/ DESTINATION ${_root}/examples)
file(COPY ${SOURCE}/deploy/collector/ DESTINATION ${_root}/collector)

file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE ${_root} ${_root}/*)
list(SORT _files)
set(_sums "")
foreach(f ${_files})
  file(SHA256 ${_root}/${f} _h)
  string(APPEND _sums "${_h}  ${f}\n")
endforeach()
file(WRITE ${_root}/SHA256SUMS "${_sums}")

set(_zip ${BINARY}/${_name}.zip)
file(REMOVE ${_zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${_zip} --format=zip ${_name}
                WORKING_DIRECTORY ${_stage} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cannot write ${_zip}")
endif()
message(STATUS "release bundle: ${_zip}")
