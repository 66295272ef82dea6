# The trigger panel: its object, its dialog and the controls only it uses.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/coloured_group_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/step_arrows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trig_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trig_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_field.cpp
)
