target_sources(k5830_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/string_table.cpp
)
