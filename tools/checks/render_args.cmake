# Runs the render tool with --help and with mistaken arguments in an empty
# folder: help and usage are printed, and nothing is written.
# cmake -DTOOL=<k5830-render> -DWORK=<scratch folder> -P render_args.cmake
# (a script, not a build fragment: it lives below the tools folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(expect args rc pattern stream)
  execute_process(COMMAND ${TOOL} ${args} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got EQUAL rc)
    message(FATAL_ERROR "'${args}': exit ${got}, expected ${rc}\n${out}${err}")
  endif()
  if(NOT "${${stream}}" MATCHES "${pattern}")
    message(FATAL_ERROR "'${args}': ${stream} lacks '${pattern}':\n${out}${err}")
  endif()
  file(GLOB written ${WORK}/*)
  if(written)
    message(FATAL_ERROR "'${args}' wrote ${written}")
  endif()
endfunction()

expect("--help" 0 "usage: k5830-render" out)
expect("-h" 0 "usage: k5830-render" out)
expect("--out" 2 "unknown option: --out\nusage: k5830-render" err)
expect("first;second" 2 "too many arguments: second\nusage: k5830-render" err)
