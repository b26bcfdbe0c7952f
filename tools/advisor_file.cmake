# The advisor's question file, made from its readable sources in
# data/advisor into the build's package directory (pkg/); its page
# references are checked against the help sources.
set(QOR_ADVISOR_FILE ${CMAKE_BINARY_DIR}/pkg/data.adv)
set(QOR_ADVISOR_SOURCES ${CMAKE_SOURCE_DIR}/data/advisor/tree.txt ${CMAKE_SOURCE_DIR}/data/advisor/index.txt)
file(GLOB QOR_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/help/*.txt)
add_custom_command(OUTPUT ${QOR_ADVISOR_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/pkg
  COMMAND advmake ${QOR_ADVISOR_SOURCES} ${CMAKE_SOURCE_DIR}/data/help ${QOR_ADVISOR_FILE}
  DEPENDS advmake ${QOR_ADVISOR_SOURCES} ${QOR_HELP_SOURCES}
  COMMENT "Advisor question file data.adv")
add_custom_target(advisor_file ALL DEPENDS ${QOR_ADVISOR_FILE})
