# Panel objects registered by the application shell.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/io_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sfunc_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sens_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sour_obj.cpp
)
