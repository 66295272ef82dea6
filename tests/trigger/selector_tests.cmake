# The trigger panel's drawn rotary selector and slide switch, painted and
# driven offscreen.
k5830_add_test(trigger_selectors_test LIBS k5830_ui Qt6::Test)
target_sources(trigger_selectors_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/rotary_selector_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selector_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slide_switch_test.cpp
)
