# Test helpers shared by every test folder.
#
# k5830_add_test(<name> [LIBS ...] [LABELS ...] [ENV ...] [LOCKS ...] [MAIN app])
#   makes one GoogleTest executable and registers its tests with CTest; its
#   files follow in target_sources(<name> PRIVATE ...) like any other target's.
#   The label "threads" marks tests that the ThreadSanitizer run (make tsan)
#   takes. LOCKS names CTest resource locks (port111: the test takes the
#   portmapper's port on 127.0.0.1), so no two tests holding one run at once.
#   MAIN app links the main() that makes the program's application
#   object (tests/app) instead of a plain QApplication.
function(k5830_add_test name)
  cmake_parse_arguments(T "" "MAIN" "LIBS;LABELS;ENV;LOCKS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "k5830_add_test(${name}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_MAIN STREQUAL "app")
    set(test_main k5830_app_test_main)
  else()
    set(test_main k5830_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock ${test_main})
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if("threads" IN_LIST T_LABELS)
    add_dependencies(k5830_threads_tests ${name})
  endif()
  if(T_LOCKS)
    list(APPEND props RESOURCE_LOCK "${T_LOCKS}")
  endif()
  foreach(e ${T_ENV})
    list(APPEND props ENVIRONMENT_MODIFICATION "${e}")
  endforeach()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# Every test labelled threads, so that the ThreadSanitizer build makes only
# what its run takes.
add_custom_target(k5830_threads_tests)

# A main() that sets the offscreen platform and makes a QApplication when the
# test links Qt; plain tests get a plain main.
add_library(k5830_test_main STATIC)
target_sources(k5830_test_main PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp
)
target_link_libraries(k5830_test_main PUBLIC GTest::gtest Qt6::Widgets)
