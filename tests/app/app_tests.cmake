# The application shell's tests, and a main() that makes the program's
# application object for widget tests that bring up the real main window
# (k5830_add_test(... MAIN app)).
add_library(k5830_app_test_main STATIC)
target_sources(k5830_app_test_main PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app_test_main.cpp
)
target_link_libraries(k5830_app_test_main PUBLIC GTest::gtest k5830_ui)

# A VISA library that plays what each test scripts (a fixture only).
add_library(scripted_visa MODULE)
target_sources(scripted_visa PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scripted_visa.cpp
)
target_include_directories(scripted_visa PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(scripted_visa PRIVATE visa_api)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(scripted_visa PRIVATE -fno-gnu-unique)
endif()
set_target_properties(scripted_visa PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# A driver library that can only open a session (a fixture only).
add_library(init_only_driver MODULE)
target_sources(init_only_driver PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/init_only_driver.cpp
)
set_target_properties(init_only_driver PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# The libraries a start-up test loads in place of VISA and the driver (the
# recording driver's paths come with k5830_test_kit).
function(k5830_use_startup_libraries target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    SCRIPTED_VISA_PATH="$<TARGET_FILE:scripted_visa>")
  add_dependencies(${target} scripted_visa)
endfunction()

k5830_add_test(app_discovery_test LIBS k5830_test_kit)
target_sources(app_discovery_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/discovery_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visa_choice_test.cpp
)
k5830_use_startup_libraries(app_discovery_test)
target_compile_definitions(app_discovery_test PRIVATE
  INIT_ONLY_DRIVER_PATH="$<TARGET_FILE:init_only_driver>")
add_dependencies(app_discovery_test init_only_driver)

k5830_add_test(app_shell_test
  LIBS k5830_app_kit
  MAIN app
  LABELS threads)
target_sources(app_shell_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/framework_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_wnd_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel_dlg_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_icon_test.cpp
)
target_compile_definitions(app_shell_test PRIVATE K5830_DESKTOP_ID="${K5830_DESKTOP_ID}")

k5830_add_test(app_display_controls_test LIBS k5830_ui)
target_sources(app_display_controls_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/display_controls_test.cpp
)

# The whole start-up against the simulator through our VISA and driver.
k5830_add_test(app_startup_live_test
  LIBS k5830_app_kit k5830_live_stack k5830_stack_transport
  MAIN app
  LABELS threads)
target_sources(app_startup_live_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/startup_live_test.cpp
)

k5830_add_test(app_startup_test LIBS k5830_app_kit MAIN app)
target_sources(app_startup_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp
)
k5830_use_startup_libraries(app_startup_test)

# The program on a comma-locale desktop: its own main(), which puts the
# locale in the environment before the application object exists.
add_executable(app_comma_locale_test)
target_sources(app_comma_locale_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/comma_locale_app_test.cpp
)
set_target_properties(app_comma_locale_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_libraries(app_comma_locale_test PRIVATE k5830_ui GTest::gtest)
k5830_use_comma_locale(app_comma_locale_test)
gtest_discover_tests(app_comma_locale_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
