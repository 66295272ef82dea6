# The fault matrix: the whole program live against the simulator, one
# injected fault per row.
k5830_add_test(app_fault_matrix_test
  LIBS k5830_app_kit k5830_live_stack k5830_stack_transport
  MAIN app
  LABELS threads)
target_sources(app_fault_matrix_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fault_matrix_test.cpp
)
