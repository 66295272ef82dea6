# make package: the Debian packages of the installation above, installed
# under /usr: k5830-sfp (component sfp) and k5830-sim (component sim). The
# run-time dependencies are computed from what the files link
# (dpkg-shlibdeps); the Qt platform plugins, which the program loads rather
# than links, are named here. cpack -B DIR writes them to DIR.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME k5830-sfp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "K5830 Soft Front Panel project")
set(CPACK_PACKAGE_CONTACT "${K5830_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL sfp sim)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_SFP_PACKAGE_NAME k5830-sfp)
set(CPACK_DEBIAN_SFP_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_SFP_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_SFP_PACKAGE_SUGGESTS "k5830-sim")
set(CPACK_COMPONENT_SFP_DESCRIPTION "soft front panel for the K5830 measurement and DAC instrument
A desktop program through which an operator drives one K5830 VXI
multi-function measurement and DAC instrument: readings of the current value
table and the FIFO, status, trigger and channel configuration, algorithms.
Every action becomes SCPI text sent through the instrument driver, and the
driver can write a trace of it (K5830_TRACE).
.
Without an instrument the program runs emulated. The package also holds the
driver library and a small VISA library used only when the system has none.")

set(CPACK_DEBIAN_SIM_PACKAGE_NAME k5830-sim)
set(CPACK_DEBIAN_SIM_PACKAGE_SECTION electronics)
set(CPACK_COMPONENT_SIM_DESCRIPTION "simulated K5830 instrument speaking SCPI over TCP on 127.0.0.1
k5830-sim answers the SCPI of the K5830 VXI measurement and DAC instrument:
trigger and arm system, measurements, current value table, FIFO, error queue,
plug-on types, self test, calibration and algorithms. Any number of clients
share one simulated instrument; options set its delays, results and faults.
.
It needs nothing of Qt, only the C and C++ run-time libraries and TI-RPC
(for VXI-11), so that test set-ups of other projects can install it alone.")

# No maintainer scripts: see the script.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/drop_ldconfig_scripts.cmake)
include(CPack)
