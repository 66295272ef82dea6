target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/trig_wait_dlg.cpp
)
