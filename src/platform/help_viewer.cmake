# The help viewer window.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/help_viewer.cpp
)
