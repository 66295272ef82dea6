target_sources(k5830_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/chan_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eng_units.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_utils.cpp
)
