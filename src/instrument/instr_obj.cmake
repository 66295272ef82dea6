target_sources(k5830_core PRIVATE
  instr_obj.cpp
)
