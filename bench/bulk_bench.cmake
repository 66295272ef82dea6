# Bulk transfers through the simulator beside a bare loopback socket: a FIFO
# read of up to 10 MB and an algorithm download of up to 10 MB.
add_library(k5830_bulk_transfer STATIC)
target_sources(k5830_bulk_transfer PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bulk_transfer.cpp
)
target_include_directories(k5830_bulk_transfer PUBLIC ${CMAKE_CURRENT_LIST_DIR})
find_package(Threads REQUIRED)
target_link_libraries(k5830_bulk_transfer PUBLIC Threads::Threads)

k5830_add_bench(fifo_bulk_bench)
target_sources(fifo_bulk_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fifo_bulk_bench.cpp
)
target_link_libraries(fifo_bulk_bench PRIVATE k5830_bulk_transfer)

k5830_add_bench(download_bulk_bench)
target_sources(download_bulk_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/download_bulk_bench.cpp
)
target_link_libraries(download_bulk_bench PRIVATE k5830_bulk_transfer)
