# Developer tools; not part of the program.
add_executable(k5830-render)
target_sources(k5830-render PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/render_panels.cpp
)
target_link_libraries(k5830-render PRIVATE k5830_ui)
