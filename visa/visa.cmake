# libvisa.so: the VISA calls over TCP to the instruments of a resource table.

# The VISA declarations (include/visa_api.h), for everyone who binds the
# calls with dlsym or implements them. Nothing to link.
add_library(visa_api INTERFACE)
target_include_directories(visa_api INTERFACE ${CMAKE_CURRENT_LIST_DIR}/include)

# The resource table and its search, compiled once for the library and its test.
add_library(visa_resources STATIC)
target_sources(visa_resources PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/resource_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_table_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_table_file.cpp
)
target_include_directories(visa_resources PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(visa_resources PUBLIC visa_api)
set_target_properties(visa_resources PROPERTIES CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)

# The RPC channel under the VXI-11 link and the reply it reads into a caller's
# buffer, compiled once for the library, its test and its fuzz target.
add_library(visa_rpc STATIC)
target_sources(visa_rpc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/rpc_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vxi11_read_reply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wake_event.cpp
)
target_include_directories(visa_rpc PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(visa_rpc PUBLIC vxi11_rpc)
set_target_properties(visa_rpc PROPERTIES CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)

add_library(visa SHARED)
target_sources(visa PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/find_list.h
  ${CMAKE_CURRENT_LIST_DIR}/instr_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instr_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tcp_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visa_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vxi11_link.cpp
)
set_target_properties(visa PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(visa PRIVATE visa_resources visa_rpc Threads::Threads)
# Its handle registry lives as long as the process, as do the threads that may
# still be inside a call: a dlclose leaves the library loaded.
target_link_options(visa PRIVATE "LINKER:-z,nodelete")

# The rule that picks the VISA library, shared by the driver and the program,
# and the linker cache it consults.
add_library(visa_choice STATIC)
target_sources(visa_choice PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/linker_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visa_choice.cpp
)
target_include_directories(visa_choice PUBLIC ${CMAKE_CURRENT_LIST_DIR})
set_target_properties(visa_choice PROPERTIES CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
