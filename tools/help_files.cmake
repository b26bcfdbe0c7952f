# The package's help files, made from their readable sources in data/help
# into the build's package directory (pkg/).
set(QOR_PACKAGE_DIR ${CMAKE_BINARY_DIR}/pkg)
set(QOR_HELP_FILES)
foreach(name QOR COM MAT ADV CUS)
  set(source ${CMAKE_SOURCE_DIR}/data/help/${name}.txt)
  set(output ${QOR_PACKAGE_DIR}/${name}.HLP)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QOR_PACKAGE_DIR}
    COMMAND hlpmake ${source} ${output}
    DEPENDS hlpmake ${source}
    COMMENT "Help file ${name}.HLP")
  list(APPEND QOR_HELP_FILES ${output})
endforeach()
add_custom_target(help_files ALL DEPENDS ${QOR_HELP_FILES})
