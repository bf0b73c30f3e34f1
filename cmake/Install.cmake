# What `cmake --install` puts where, and the Debian package CPack makes of it.

set(RQ_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_FULL_BINDIR}/remove-quorvane")
set(RQ_METAINFO_ID "org.removequorvane.removequorvane")
configure_file(${CMAKE_SOURCE_DIR}/resources/remove-quorvane.desktop.in ${CMAKE_BINARY_DIR}/remove-quorvane.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/remove-quorvane.1.in ${CMAKE_BINARY_DIR}/remove-quorvane.1 @ONLY)

# Debian wants the manual page and the changelog compressed, reproducibly (no name, no time stamp).
find_program(RQ_GZIP gzip REQUIRED)
function(rq_gzip source target)
  add_custom_command(OUTPUT ${target} COMMAND ${RQ_GZIP} -9nc ${source} > ${target} DEPENDS ${source} VERBATIM)
endfunction()
rq_gzip(${CMAKE_BINARY_DIR}/remove-quorvane.1 ${CMAKE_BINARY_DIR}/remove-quorvane.1.gz)
rq_gzip(${CMAKE_SOURCE_DIR}/resources/debian/changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_target(rq_compressed_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/remove-quorvane.1.gz ${CMAKE_BINARY_DIR}/changelog.Debian.gz)

# Every mode is given, whatever the umask of the one who installs: folders and programs 0755, the
# rest 0644.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(RQ_PROGRAM_MODE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS remove-quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} PERMISSIONS ${RQ_PROGRAM_MODE})
# Root runs the script and its engine: root-owned when installed as root, and writable by their owner alone.
install(PROGRAMS ${CMAKE_BINARY_DIR}/installed/removeProduct.sh DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/remove-quorvane
  PERMISSIONS ${RQ_PROGRAM_MODE})
install(TARGETS removal-engine RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/remove-quorvane PERMISSIONS ${RQ_PROGRAM_MODE})
install(FILES ${CMAKE_BINARY_DIR}/remove-quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/remove-quorvane.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${RQ_METAINFO_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/remove-quorvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/remove-quorvane)
install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME remove-quorvane)
# polkit reads actions from this one folder, whatever the prefix.
install(FILES ${CMAKE_BINARY_DIR}/${RQ_POLKIT_ACTION_ID}.policy DESTINATION ${RQ_POLKIT_ACTIONS_DIR}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME remove-quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "RemoveQuorvane maintainers <maintainers@removequorvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Uninstaller for Quorvane audio plug-ins")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lists the installed Quorvane plug-in products and removes the ticked ones\n from the VST, AAX and Audio Unit folders with administrator rights.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The linked libraries come from dpkg-shlibdeps; these are what the program loads or runs by name:
# the SVG plug-ins that draw its icon, and the privileged start.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, pkexec, polkitd")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
