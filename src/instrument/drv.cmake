# The live instrument over the driver library.
target_sources(k5830_core PRIVATE
  drv_instr_obj.cpp
  drv_instr_system.cpp
  drv_instr_channel.cpp
)
