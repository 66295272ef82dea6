# The Qt-free services, the instrument interface and the emulated instrument,
# the platform services and the message box.
k5830_add_test(foundation_text_test LIBS k5830_core)
target_sources(foundation_text_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/chan_list_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_utils_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eng_units_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_table_test.cpp
)
k5830_use_comma_locale(foundation_text_test)

k5830_add_test(foundation_instr_test LIBS k5830_core LABELS threads)
target_sources(foundation_instr_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/instr_obj_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/emul_instr_obj_test.cpp
)

k5830_add_test(foundation_report_test LIBS k5830_test_kit)
target_sources(foundation_report_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/report_instr_status_test.cpp
)

k5830_add_test(foundation_platform_test LIBS k5830_core)
target_sources(foundation_platform_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/platform_test.cpp
)

k5830_add_test(foundation_message_box_test LIBS k5830_ui LABELS threads)
target_sources(foundation_message_box_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/qt_message_box_test.cpp
)
