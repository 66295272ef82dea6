# The drawn display controls and dialog geometry helpers.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_pane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chan_sel_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_units.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lamp_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel_color.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subclass_control.cpp
)
