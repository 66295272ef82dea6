# Shared panel services that operators see, as real widgets offscreen.
k5830_add_test(common_ui_chan_sel_test LIBS k5830_ui Qt6::Test)
target_sources(common_ui_chan_sel_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/chan_sel_dlg_test.cpp
)
