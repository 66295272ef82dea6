# The resource search through our VISA library against instruments on
# 127.0.0.1: how the rows of a search are examined.
k5830_add_test(app_discovery_live_test
  LIBS k5830_core k5830_live_stack
  LABELS threads)
target_sources(app_discovery_live_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/discovery_live_test.cpp
)
