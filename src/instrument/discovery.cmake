# Finding and opening the instrument at start-up (no toolkit).
target_sources(k5830_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/discovery.cpp
)
# The VISA declarations live with our VISA library in visa/.
target_include_directories(k5830_core PRIVATE ${CMAKE_SOURCE_DIR})
