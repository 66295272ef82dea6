# The project's contact, and the documents the packages carry: the copyright
# (made from LICENSE), the changelog and the manual pages, compressed as Debian
# keeps them (gzip -9n: no name, no time stamp), and the AppStream metainfo.
set(K5830_MAINTAINER_MAIL "maintainers@k5830-sfp.org")
set(K5830_MAINTAINER "K5830 Soft Front Panel maintainers <${K5830_MAINTAINER_MAIL}>")

set(K5830_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
set(license_file ${CMAKE_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_file})
file(READ ${license_file} license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" copyright_line "${license}")
set(K5830_COPYRIGHT ${CMAKE_MATCH_1})
# The terms, from "Permission" on, as a field of the copyright file: each line
# indented by one blank, an empty line written as " .".
string(FIND "${license}" "Permission is hereby granted" terms_start)
string(SUBSTRING "${license}" ${terms_start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
set(K5830_LICENSE_TERMS " ${terms}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${K5830_DOC_DIR}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${K5830_DOC_DIR}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/metainfo.xml.in
  ${K5830_DOC_DIR}/${K5830_DESKTOP_ID}.metainfo.xml @ONLY)

set(doc_outputs ${K5830_DOC_DIR}/changelog.gz)
add_custom_command(OUTPUT ${K5830_DOC_DIR}/changelog.gz
  COMMAND gzip -9n -c ${K5830_DOC_DIR}/changelog > ${K5830_DOC_DIR}/changelog.gz
  DEPENDS ${K5830_DOC_DIR}/changelog
  COMMENT "Compressing the changelog")
foreach(page k5830-sfp.1 k5830-sim.1)
  list(APPEND doc_outputs ${K5830_DOC_DIR}/${page}.gz)
  add_custom_command(OUTPUT ${K5830_DOC_DIR}/${page}.gz
    COMMAND gzip -9n -c ${CMAKE_CURRENT_LIST_DIR}/man/${page} > ${K5830_DOC_DIR}/${page}.gz
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
endforeach()
add_custom_target(k5830_docs ALL DEPENDS ${doc_outputs})
