# The log tests load our log client (LogClient) and a client without
# DLL_Finalize, check the client's message format and connection directly,
# and run a private rsyslogd (Debian packages rsyslog and rsyslog-relp) as
# the log server, configured by deploy/collector/vexorin-rsyslog.conf.
if(NOT TARGET LogClient)
  message(FATAL_ERROR "the log tests need the log client: configure with VX_BUILD_TOOLS=ON")
endif()
add_library(vx_incomplete_client MODULE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/incomplete_client.cpp)
target_include_directories(vx_incomplete_client PRIVATE ${PROJECT_SOURCE_DIR}/include)
set_target_properties(vx_incomplete_client PROPERTIES PREFIX "" OUTPUT_NAME vx_incomplete_client)
vx_own_target(vx_incomplete_client)

add_dependencies(${_t} LogClient vx_incomplete_client)
target_sources(${_t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/rsyslog_server.cpp)
target_link_libraries(${_t} PRIVATE vx_logclient_core)
target_compile_definitions(${_t} PRIVATE
  VX_LOGCLIENT_FILE="$<TARGET_FILE:LogClient>"
  VX_INCOMPLETE_CLIENT_FILE="$<TARGET_FILE:vx_incomplete_client>"
  # The collector runs with the configuration operations install.
  VX_COLLECTOR_CONF="${PROJECT_SOURCE_DIR}/deploy/collector/vexorin-rsyslog.conf")
