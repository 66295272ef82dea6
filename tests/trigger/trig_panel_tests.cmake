# The trigger panel in the program offscreen over the recorded instrument, and
# live against the simulated instrument; its value field alone.
add_library(k5830_trig_fixture STATIC)
target_sources(k5830_trig_fixture PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/trig_fixture.cpp
)
target_include_directories(k5830_trig_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(k5830_trig_fixture PUBLIC k5830_app_kit)

k5830_add_test(trigger_panel_test LIBS k5830_trig_fixture MAIN app)
target_sources(trigger_panel_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/trig_panel_test.cpp
)

k5830_add_test(trigger_value_field_test LIBS k5830_ui)
target_sources(trigger_value_field_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/value_field_test.cpp
)
k5830_use_comma_locale(trigger_value_field_test)

k5830_add_test(trigger_live_test LIBS k5830_trig_fixture k5830_live_stack k5830_sim_client MAIN app)
target_sources(trigger_live_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/trig_live_test.cpp
)
# The live program fixture the measurement panels' live tests share.
