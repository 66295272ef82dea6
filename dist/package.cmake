# make package: a Debian package of the installation above, installed under
# /usr (cpack --config build/CPackConfig.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME k5830-sfp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "K5830 Soft Front Panel project")
set(CPACK_PACKAGE_CONTACT "K5830 Soft Front Panel project <k5830-sfp@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "soft front panel for the K5830 measurement and DAC instrument")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A desktop program through which an operator drives one K5830 VXI
multi-function measurement and DAC instrument: readings of the current value
table and the FIFO, status, trigger and channel configuration, algorithms.
Every action becomes SCPI text sent through the instrument driver, and the
driver can write a trace of it (K5830_TRACE).

Without an instrument the program runs emulated. The package also holds the
driver library, a small VISA library used only when the system has none,
and k5830-sim, a simulated instrument on 127.0.0.1.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt 6 run time the program links, and the platform plugins that let it
# open a window on the desktop.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), qt6-qpa-plugins, libc6, libstdc++6")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
