# The sense panel and the source, calibration and miscellaneous panel.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cal_job.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sens_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sour_dlg.cpp
)
