# The channel configuration panels: their common base and the panels.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/config_panel_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_panel_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/radio_group.cpp
  ${CMAKE_CURRENT_LIST_DIR}/io_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/io_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sfunc_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sfunc_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sens_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sour_obj.cpp
)
