# `format` lays out every C++ source as .clang-format says; `format-check` fails on the first that
# differs, without changing it.
find_program(RQ_CLANG_FORMAT NAMES clang-format clang-format-14)
if(RQ_CLANG_FORMAT)
  set(RQ_FORMATTED_SOURCES)
  foreach(folder app bench fuzz install model tests ui)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND RQ_FORMATTED_SOURCES ${found})
  endforeach()
  add_custom_target(format COMMAND ${RQ_CLANG_FORMAT} -i ${RQ_FORMATTED_SOURCES}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} VERBATIM)
  add_custom_target(format-check COMMAND ${RQ_CLANG_FORMAT} --dry-run --Werror ${RQ_FORMATTED_SOURCES}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} VERBATIM)
endif()
