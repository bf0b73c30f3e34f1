# The program's translations, Qt's way: the texts in tr() are the English source texts; lupdate
# gathers them into translations/remove-quorvane.ts (the template a translator starts from) and into
# each language's own file, which lrelease turns into the .qm the program loads by the user's locale.
#
#   cmake --build build --target update-translations   # after changing a text
#
# The test translations_are_current fails when a text in the sources is missing from the files, or a
# language has a text not translated yet.

set(RQ_LANGUAGES de)
set(RQ_TRANSLATION_DIR ${CMAKE_SOURCE_DIR}/translations)
set(RQ_TRANSLATION_TEMPLATE ${RQ_TRANSLATION_DIR}/remove-quorvane.ts)
# The folders whose texts a user meets: the window, its rows and toolkit, the application, the command line.
set(RQ_TRANSLATED_SOURCES ${CMAKE_SOURCE_DIR}/ui ${CMAKE_SOURCE_DIR}/model ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR}/cli)

find_program(RQ_LUPDATE lupdate HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS} /usr/lib/qt6/bin)
find_program(RQ_LRELEASE lrelease HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS} /usr/lib/qt6/bin)

set(RQ_QM_FILES)
if(RQ_LRELEASE)
  foreach(language IN LISTS RQ_LANGUAGES)
    set(ts ${RQ_TRANSLATION_DIR}/remove-quorvane_${language}.ts)
    set(qm ${RQ_BUILD_DATADIR}/translations/remove-quorvane_${language}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${RQ_BUILD_DATADIR}/translations
      COMMAND ${RQ_LRELEASE} -silent -nounfinished ${ts} -qm ${qm}
      DEPENDS ${ts}
      COMMENT "Compiling the ${language} translation")
    list(APPEND RQ_QM_FILES ${qm})
  endforeach()
  add_custom_target(translations ALL DEPENDS ${RQ_QM_FILES})
else()
  message(WARNING "lrelease (Debian qt6-l10n-tools) is missing: the program is built without its translations")
endif()

if(RQ_LUPDATE)
  set(RQ_LUPDATE_ARGS -silent -locations none -no-obsolete -extensions cpp,h ${RQ_TRANSLATED_SOURCES})
  set(RQ_UPDATE_COMMANDS COMMAND ${RQ_LUPDATE} ${RQ_LUPDATE_ARGS} -ts ${RQ_TRANSLATION_TEMPLATE})
  foreach(language IN LISTS RQ_LANGUAGES)
    list(APPEND RQ_UPDATE_COMMANDS COMMAND ${RQ_LUPDATE} ${RQ_LUPDATE_ARGS} -target-language ${language}
      -ts ${RQ_TRANSLATION_DIR}/remove-quorvane_${language}.ts)
  endforeach()
  add_custom_target(update-translations ${RQ_UPDATE_COMMANDS}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Gathering the texts into the translation files")
endif()
