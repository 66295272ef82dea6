# cmake --install build --prefix P: the programs in P/bin; our driver and VISA
# libraries in the program's private folder P/lib/k5830-sfp, our VISA library one
# level further down (visa/) so that nothing on a search path ever finds it
# before a vendor's; help pages, desktop entry, icons and manual pages under
# P/share. The program finds its driver through its run path.
#
# Two components, one Debian package each: sfp, the program with its
# libraries, and sim, the simulator, which needs nothing of Qt (only the C
# and C++ run-time libraries and TI-RPC).
set(K5830_PRIVATE_LIB_DIR lib/k5830-sfp)
set_target_properties(k5830-sfp PROPERTIES INSTALL_RPATH "$ORIGIN/../${K5830_PRIVATE_LIB_DIR}")
install(TARGETS k5830-sfp RUNTIME DESTINATION bin COMPONENT sfp)
install(TARGETS kvd5830_32 LIBRARY DESTINATION ${K5830_PRIVATE_LIB_DIR} COMPONENT sfp)
install(TARGETS visa LIBRARY DESTINATION ${K5830_PRIVATE_LIB_DIR}/visa COMPONENT sfp)
install(TARGETS k5830-sim RUNTIME DESTINATION bin COMPONENT sim)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/resources/help/ DESTINATION share/k5830-sfp/help
  COMPONENT sfp FILES_MATCHING PATTERN "*.html")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/k5830-sfp.desktop DESTINATION share/applications
  RENAME ${K5830_DESKTOP_ID}.desktop COMPONENT sfp)
install(FILES ${K5830_DOC_DIR}/${K5830_DESKTOP_ID}.metainfo.xml DESTINATION share/metainfo
  COMPONENT sfp)
install(FILES ${K5830_DOC_DIR}/k5830-sfp.1.gz DESTINATION share/man/man1 COMPONENT sfp)
install(FILES ${K5830_DOC_DIR}/k5830-sim.1.gz DESTINATION share/man/man1 COMPONENT sim)
foreach(component sfp sim)
  install(FILES ${K5830_DOC_DIR}/copyright ${K5830_DOC_DIR}/changelog.gz
    DESTINATION share/doc/k5830-${component} COMPONENT ${component})
endforeach()
# What lintian is told about the package, with the reasons.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides DESTINATION share/lintian/overrides
  RENAME k5830-sfp COMPONENT sfp)

# The icon: the drawing itself, and PNGs of the usual sizes drawn from the
# same shapes at build time.
set(K5830_ICON_SIZES 16 24 32 48 64 128 256)
add_executable(k5830-icon-png)
target_sources(k5830-icon-png PRIVATE ${CMAKE_CURRENT_LIST_DIR}/icon/icon_png.cpp)
target_link_libraries(k5830-icon-png PRIVATE k5830_program_icon)
set(K5830_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(icon_outputs)
foreach(size ${K5830_ICON_SIZES})
  list(APPEND icon_outputs ${K5830_ICON_DIR}/${size}x${size}/k5830-sfp.png)
  install(FILES ${K5830_ICON_DIR}/${size}x${size}/k5830-sfp.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT sfp)
endforeach()
add_custom_command(OUTPUT ${icon_outputs}
  COMMAND k5830-icon-png ${K5830_ICON_DIR} ${K5830_ICON_SIZES}
  DEPENDS k5830-icon-png
  COMMENT "Drawing the program icon")
add_custom_target(k5830_icons ALL DEPENDS ${icon_outputs})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icon/k5830-sfp.svg DESTINATION share/icons/hicolor/scalable/apps
  COMPONENT sfp)
