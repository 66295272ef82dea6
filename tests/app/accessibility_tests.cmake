# Every panel through the accessibility tree, over the recorded instrument.
k5830_add_test(app_accessibility_test LIBS k5830_app_kit MAIN app)
target_sources(app_accessibility_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/accessibility_test.cpp
)
