# The application shell's resources: the title pictures and the help pages.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/title_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help/help.qrc
)
