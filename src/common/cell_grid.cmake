# The panels' readings grids.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cell_grid.cpp
)
