# The one report of a failed instrument operation (no toolkit: its boxes go
# through ShowMessage).
target_sources(k5830_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/report_instr_status.cpp
)
