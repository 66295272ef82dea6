# The VISA library's resource table: reading and searching large tables.
k5830_add_bench(resource_table_bench)
target_sources(resource_table_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/resource_table_bench.cpp
)
target_link_libraries(resource_table_bench PRIVATE visa_resources)
target_link_libraries(resource_table_bench PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(resource_table_bench PRIVATE K5830_VISA_PATH="$<TARGET_FILE:visa>")
add_dependencies(resource_table_bench visa)
