# Developer tools; not part of the program.
add_executable(k5830-render)
target_sources(k5830-render PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/render_panels.cpp
)
target_link_libraries(k5830-render PRIVATE k5830_ui)

add_test(NAME RenderTool.HelpAndMistakesWriteNothing
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:k5830-render>
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/render_args
          -P ${CMAKE_CURRENT_LIST_DIR}/checks/render_args.cmake)
