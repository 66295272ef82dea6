# Finding and opening the instrument at start-up (no toolkit).
target_sources(k5830_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/discovery.cpp
)
# The declarations of the two libraries loaded at run time, from each
# library's own include directory (nothing is linked).
target_link_libraries(k5830_core PUBLIC kvd5830_api PRIVATE visa_api)
# Which driver and VISA libraries the program loads.
target_sources(k5830_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/library_choice.cpp
)
# Public: the VISA search (library_choice.h) names the linker cache it reads.
target_link_libraries(k5830_core PUBLIC visa_choice)
