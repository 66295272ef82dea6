# The application shell: application object, panel framework, main window and
# its small dialogs; and the program itself.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/about_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_wnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/normal_cursor_scope.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_wait_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/select_instr_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sfp_app.cpp
  # Headers with Q_OBJECT and no source of their own.
  ${CMAKE_CURRENT_LIST_DIR}/sfp_object.h
  ${CMAKE_CURRENT_LIST_DIR}/self_test_wait_dlg.h
)

# k5830_ui is made in the top folder, whose source properties count for it.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/command_line_info.cpp
  DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES
  COMPILE_DEFINITIONS K5830_VERSION="${PROJECT_VERSION}")

# The icon and the desktop entry's name; also used by the tool that draws the
# installed icon's pictures (dist/).
add_library(k5830_program_icon STATIC)
target_sources(k5830_program_icon PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/program_icon.cpp
)
target_include_directories(k5830_program_icon PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(k5830_program_icon PRIVATE K5830_DESKTOP_ID="${K5830_DESKTOP_ID}")
target_link_libraries(k5830_program_icon PUBLIC Qt6::Gui)
target_link_libraries(k5830_ui PUBLIC k5830_program_icon)

add_executable(k5830-sfp)
target_sources(k5830-sfp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
)
target_link_libraries(k5830-sfp PRIVATE k5830_ui)
set_target_properties(k5830-sfp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
