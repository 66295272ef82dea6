target_sources(k5830_core PRIVATE
  beep.cpp
  message_box.cpp
  shared_library.cpp
  tick_count.cpp
)
target_sources(k5830_ui PRIVATE
  qt_message_box.cpp
)
