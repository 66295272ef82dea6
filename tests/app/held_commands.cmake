# Panel changes and Close held back while a box of the program is open.
k5830_add_test(app_held_commands_test
  LIBS k5830_app_kit
  MAIN app
  LABELS threads)
target_sources(app_held_commands_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/held_commands_test.cpp
)
