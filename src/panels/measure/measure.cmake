target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pan1_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pan1_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stat_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stat_dlg.cpp
)
