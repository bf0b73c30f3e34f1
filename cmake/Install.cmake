# What `cmake --install` puts where. The Debian package (debian/) is made from these same rules, so a
# file installed here is in the package too.

set(RQ_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_FULL_BINDIR}/remove-quorvane")
set(RQ_METAINFO_ID "org.removequorvane.removequorvane")
configure_file(${CMAKE_SOURCE_DIR}/resources/remove-quorvane.desktop.in ${CMAKE_BINARY_DIR}/remove-quorvane.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/remove-quorvane.1.in ${CMAKE_BINARY_DIR}/remove-quorvane.1 @ONLY)

install(TARGETS remove-quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Root runs the script: root-owned when installed as root, and writable by its owner alone.
install(PROGRAMS ${RQ_BUILD_DATADIR}/removeProduct.sh
  DESTINATION ${CMAKE_INSTALL_DATADIR}/remove-quorvane
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${CMAKE_BINARY_DIR}/remove-quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/remove-quorvane.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${RQ_METAINFO_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/remove-quorvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# polkit reads actions from this one folder, whatever the prefix.
install(FILES ${CMAKE_BINARY_DIR}/${RQ_POLKIT_ACTION_ID}.policy DESTINATION ${RQ_POLKIT_ACTIONS_DIR})
