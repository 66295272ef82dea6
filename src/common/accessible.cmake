# The drawn display controls and the program's check buttons as the
# accessibility tree sees them.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/accessible_check_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accessible_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accessible_grid_cell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accessible_grid_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accessible_readout.cpp
)
