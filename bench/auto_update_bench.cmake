# Auto update against the simulator: refresh rate, CPU use, peak memory.
add_executable(auto_update_bench ${CMAKE_CURRENT_LIST_DIR}/auto_update_bench.cpp)
target_link_libraries(auto_update_bench PRIVATE k5830_ui k5830_live_stack)
