# Installs the build into a temporary prefix and runs what was installed.
k5830_add_test(install_test LIBS k5830_ui)
target_sources(install_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp
)
target_compile_definitions(install_test PRIVATE
  K5830_CMAKE_COMMAND="${CMAKE_COMMAND}"
  K5830_BUILD_DIR="${CMAKE_BINARY_DIR}")
# Everything the installation holds must be built before the test runs.
add_dependencies(install_test k5830-sfp k5830-sim kvd5830_32 visa k5830_icons)
