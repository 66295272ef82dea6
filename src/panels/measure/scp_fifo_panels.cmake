# The SCP map and the FIFO panel.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/conf_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conf_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fifo_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fifo_dlg.cpp
)
