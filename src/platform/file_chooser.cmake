# The file choosers.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/qt_file_chooser.cpp
)
