# Installs the build into a temporary prefix and runs what was installed;
# makes the Debian packages of the build and checks them; runs the programs'
# command lines.
k5830_add_test(install_test LIBS k5830_ui k5830_sim_model)
target_sources(install_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/child_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/package_test.cpp
)
target_compile_definitions(install_test PRIVATE
  K5830_CMAKE_COMMAND="${CMAKE_COMMAND}"
  K5830_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}"
  K5830_BUILD_DIR="${CMAKE_BINARY_DIR}"
  K5830_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  K5830_DESKTOP_ID="${K5830_DESKTOP_ID}"
  K5830_VERSION="${PROJECT_VERSION}")
# Everything the installation holds must be built before the test runs.
add_dependencies(install_test k5830-sfp k5830-sim kvd5830_32 visa k5830_icons k5830_docs)
