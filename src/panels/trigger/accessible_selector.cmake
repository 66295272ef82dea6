# The drawn selectors as the accessibility tree sees them.
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/accessible_selector.cpp
)
