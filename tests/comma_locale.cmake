# A German locale (decimal comma) built into the build tree, so that tests can
# check that numbers in commands and unit texts keep their decimal point when
# the desktop's locale writes a comma. Without localedef or the locale sources
# nothing is built and those tests skip.

set(K5830_COMMA_LOCPATH ${CMAKE_BINARY_DIR}/tests/locale)
find_program(K5830_LOCALEDEF localedef)
if(K5830_LOCALEDEF)
  add_custom_command(
    OUTPUT ${K5830_COMMA_LOCPATH}/stamp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${K5830_COMMA_LOCPATH}
    COMMAND sh -c "'${K5830_LOCALEDEF}' -c -i de_DE -f UTF-8 '${K5830_COMMA_LOCPATH}/de_DE.UTF-8' >/dev/null 2>&1 || true"
    COMMAND ${CMAKE_COMMAND} -E touch ${K5830_COMMA_LOCPATH}/stamp
    VERBATIM)
  add_custom_target(k5830_comma_locale DEPENDS ${K5830_COMMA_LOCPATH}/stamp)
else()
  add_custom_target(k5830_comma_locale)
endif()

# Lets target's tests switch to the comma locale (comma_locale.h).
function(k5830_use_comma_locale target)
  add_dependencies(${target} k5830_comma_locale)
  target_compile_definitions(${target} PRIVATE K5830_COMMA_LOCPATH="${CMAKE_BINARY_DIR}/tests/locale")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/foundation)
endfunction()
