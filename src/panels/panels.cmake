# The one table of the program's panels.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/panel_table.cpp
)
