# What `cmake --install` puts where, and the Debian package CPack makes of it.

set(RQ_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_FULL_BINDIR}/remove-quorvane")
configure_file(${CMAKE_SOURCE_DIR}/resources/remove-quorvane.desktop.in ${CMAKE_BINARY_DIR}/remove-quorvane.desktop @ONLY)

install(TARGETS remove-quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Root runs the script: root-owned when installed as root, and writable by its owner alone.
install(PROGRAMS ${RQ_BUILD_DATADIR}/removeProduct.sh
  DESTINATION ${CMAKE_INSTALL_DATADIR}/remove-quorvane
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(FILES ${CMAKE_BINARY_DIR}/remove-quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/remove-quorvane.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# polkit reads actions from this one folder, whatever the prefix.
install(FILES ${CMAKE_BINARY_DIR}/${RQ_POLKIT_ACTION_ID}.policy DESTINATION ${RQ_POLKIT_ACTIONS_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME remove-quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "RemoveQuorvane maintainers <maintainers@removequorvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Uninstaller for Quorvane audio plug-ins")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lists the installed Quorvane plug-in products and removes the ticked ones\n from the VST, AAX and Audio Unit folders with administrator rights.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libplist3 (>= 2.2), pkexec, polkitd")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
