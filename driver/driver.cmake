# libkvd5830_32.so: the instrument driver, talking SCPI through whichever VISA
# library it finds at run time.

# The driver's public header (include/): what the program, the test drivers
# and the benchmarks bind with dlsym. Nothing to link.
add_library(kvd5830_api INTERFACE)
target_include_directories(kvd5830_api INTERFACE ${CMAKE_CURRENT_LIST_DIR}/include)

# Parts that other targets use too, each compiled once: IEEE 488.2 blocks
# (also the simulator and the benchmark's plain client) and reply parsing
# (also its test). Hidden like the driver's own code, so that the driver
# exports only its API.
add_library(kvd5830_ieee_block STATIC)
target_sources(kvd5830_ieee_block PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ieee_block.cpp
)
add_library(kvd5830_reply_parsing STATIC)
target_sources(kvd5830_reply_parsing PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reply_parsing.cpp
)
foreach(part kvd5830_ieee_block kvd5830_reply_parsing)
  target_include_directories(${part} PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  set_target_properties(${part} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endforeach()

add_library(kvd5830_32 SHARED)
target_sources(kvd5830_32 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/driver_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/driver_status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kvd5830_driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visa_binding.cpp
)
# The SCPI trace (K5830_TRACE) and the exported calls it wraps.
target_sources(kvd5830_32 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/call_trace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/traced_calls.cpp
)
set_target_properties(kvd5830_32 PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(kvd5830_32 PRIVATE kvd5830_api kvd5830_ieee_block kvd5830_reply_parsing visa_choice
  visa_api Threads::Threads ${CMAKE_DL_LIBS})
