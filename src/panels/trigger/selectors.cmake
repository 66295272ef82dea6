# The drawn rotary selector and slide switch of the trigger panel.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drawn_selector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rotary_selector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selector_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slide_switch.cpp
)
