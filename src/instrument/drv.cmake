# The live instrument over the driver library.
target_sources(k5830_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drv_instr_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drv_instr_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drv_instr_channel.cpp
)
