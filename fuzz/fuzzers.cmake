# One libFuzzer target per parser of outside input, each with its seed inputs
# in corpus/<parser>/; scripts/run-fuzzers runs them (make fuzz).
add_custom_target(fuzzers)

# k5830_add_fuzzer(<parser> LIBS ...) makes <parser>_fuzzer from <parser>_fuzzer.cpp.
function(k5830_add_fuzzer parser)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(name ${parser}_fuzzer)
  add_executable(${name})
  target_sources(${name} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${name})
endfunction()

k5830_add_fuzzer(chan_list LIBS k5830_core)
k5830_add_fuzzer(eng_units LIBS k5830_core)
k5830_add_fuzzer(reply_parsing LIBS kvd5830_reply_parsing)
k5830_add_fuzzer(ieee_block LIBS kvd5830_ieee_block)
k5830_add_fuzzer(resource_table LIBS visa_resources)
k5830_add_fuzzer(line_framer LIBS k5830_sim_model)
k5830_add_fuzzer(scpi_lexer LIBS k5830_sim_model)
k5830_add_fuzzer(sim_commands LIBS k5830_sim_model)
