# What `cmake --install` puts where. The Debian package (debian/) is made from these same rules, so a
# file installed here is in the package too.

set(RQ_INSTALLED_EXECUTABLE "${CMAKE_INSTALL_FULL_BINDIR}/remove-quorvane")
set(RQ_METAINFO_ID "org.removequorvane.removequorvane")
configure_file(${CMAKE_SOURCE_DIR}/resources/remove-quorvane.desktop.in ${CMAKE_BINARY_DIR}/remove-quorvane.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/remove-quorvane.1.in ${CMAKE_BINARY_DIR}/remove-quorvane.1 @ONLY)

# Every mode is given, whatever the umask of the one who installs: folders and programs 0755, the
# rest 0644. The umask trims any mode a new folder is made with, so the folders this installation
# makes are noted first and given their mode once everything is in place.
set(RQ_PROGRAM_MODE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(RQ_DATA_MODE OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(RQ_INSTALL_FOLDERS ${CMAKE_INSTALL_FULL_BINDIR} ${RQ_INSTALLED_HELPERS} ${CMAKE_INSTALL_FULL_DATADIR}/applications
  ${CMAKE_INSTALL_FULL_DATADIR}/icons/hicolor/scalable/apps ${CMAKE_INSTALL_FULL_DATADIR}/metainfo
  ${CMAKE_INSTALL_FULL_MANDIR}/man1 ${RQ_POLKIT_ACTIONS_DIR} ${CMAKE_INSTALL_FULL_DATADIR}/remove-quorvane
  ${CMAKE_INSTALL_FULL_DATADIR}/remove-quorvane/translations
  ${CMAKE_INSTALL_FULL_DATADIR}/bash-completion/completions)
install(CODE "
  set(rq_made_folders \"\")
  foreach(folder ${RQ_INSTALL_FOLDERS})
    set(at \"\$ENV{DESTDIR}\${folder}\")
    while(NOT EXISTS \"\${at}\")
      list(APPEND rq_made_folders \"\${at}\")
      get_filename_component(at \"\${at}\" DIRECTORY)
    endwhile()
  endforeach()
")
install(TARGETS remove-quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} PERMISSIONS ${RQ_PROGRAM_MODE})
# Root runs the script and its engine: root-owned when installed as root, and writable by their owner alone.
install(PROGRAMS ${CMAKE_BINARY_DIR}/installed/removeProduct.sh DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/remove-quorvane
  PERMISSIONS ${RQ_PROGRAM_MODE})
install(TARGETS removal-engine RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/remove-quorvane PERMISSIONS ${RQ_PROGRAM_MODE})
install(FILES ${CMAKE_BINARY_DIR}/remove-quorvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/remove-quorvane.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${RQ_METAINFO_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/remove-quorvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The translations, where the program finds them: its data folder's translations/.
if(RQ_QM_FILES)
  install(FILES ${RQ_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/remove-quorvane/translations)
endif()
# The form of the command line's JSON, for the scripts that read it.
install(FILES ${CMAKE_SOURCE_DIR}/resources/remove-quorvane.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/remove-quorvane)
# Where bash-completion looks for a command's completion: a file named as the command.
install(FILES ${CMAKE_SOURCE_DIR}/resources/remove-quorvane.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME remove-quorvane)
# polkit reads actions from this one folder, whatever the prefix.
install(FILES ${CMAKE_BINARY_DIR}/${RQ_POLKIT_ACTION_ID}.policy DESTINATION ${RQ_POLKIT_ACTIONS_DIR}
  PERMISSIONS ${RQ_DATA_MODE})
install(CODE "
  if(rq_made_folders)
    file(CHMOD \${rq_made_folders} PERMISSIONS ${RQ_PROGRAM_MODE})
  endif()
")
