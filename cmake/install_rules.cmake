# What `cmake --install` puts where, in three components:
#   runtime  the scene-format shared library;
#   dev      its headers, the link name, the CMake package dovran-scene (target dovran::scene)
#            and the pkg-config file dovran-scene.pc;
#   tools    the scenefile tool with its man page, and the demo program with its scene files.
include(CMakePackageConfigHelpers)

set(SCENE_PACKAGE dovran-scene)
set(SCENE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${SCENE_PACKAGE})

install(TARGETS scene_format EXPORT ${SCENE_PACKAGE}-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${SCENE_PACKAGE} COMPONENT dev)
# The serializer's header takes its default file-size limit from here; it includes it by a path
# relative to itself, which the same layout under the include folder keeps working.
install(FILES ${CMAKE_SOURCE_DIR}/io/file_reader.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${SCENE_PACKAGE}/io
  COMPONENT dev)
install(EXPORT ${SCENE_PACKAGE}-targets NAMESPACE dovran:: DESTINATION ${SCENE_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/dovran-scene-config.cmake.in
  ${CMAKE_BINARY_DIR}/${SCENE_PACKAGE}-config.cmake INSTALL_DESTINATION ${SCENE_CMAKE_DIR})
# The SONAME carries the major number only, so any release of one major version may replace another.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/${SCENE_PACKAGE}-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/${SCENE_PACKAGE}-config.cmake
  ${CMAKE_BINARY_DIR}/${SCENE_PACKAGE}-config-version.cmake
  DESTINATION ${SCENE_CMAKE_DIR} COMPONENT dev)

# The pkg-config file finds the prefix from its own place, so the tree can be moved (an
# unpacked package, a staging folder) and still be used.
file(RELATIVE_PATH SCENE_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" SCENE_PC_TO_PREFIX "${SCENE_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/dovran-scene.pc.in ${CMAKE_BINARY_DIR}/${SCENE_PACKAGE}.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${SCENE_PACKAGE}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

install(TARGETS scenefile dovran-demos RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
file(GLOB DEMO_SCENE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json)
install(FILES ${DEMO_SCENE_FILES} DESTINATION ${DEMO_DATA_DIR} COMPONENT tools)

# The man pages are made from the programs' own --help and --version, so they cannot fall behind;
# with COMMANDS, each command's --help too (cmake/man_commands.cmake).
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
function(add_man_page target description)
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
  set(include_args)
  set(include_steps)
  if("COMMANDS" IN_LIST ARGN)
    set(include ${CMAKE_BINARY_DIR}/man/${target}-commands.h2m)
    set(include_args --include ${include})
    set(include_steps COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:${target}> -DOUTPUT=${include}
      -P ${CMAKE_SOURCE_DIR}/cmake/man_commands.cmake)
  endif()
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    ${include_steps}
    COMMAND ${HELP2MAN} --no-info --name ${description} ${include_args} --output ${page} $<TARGET_FILE:${target}>
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${target} ${CMAKE_SOURCE_DIR}/cmake/man_commands.cmake VERBATIM)
  add_custom_target(${target}_man ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
endfunction()
if(HELP2MAN AND GZIP)
  add_man_page(scenefile "validate, inspect, convert and run physics scene files" COMMANDS)
  add_man_page(dovran-demos "interactive 2-D physics demonstrations")
else()
  message(STATUS "help2man or gzip not found: no man pages (scripts/install-deps.sh installs them)")
endif()

# The format's JSON Schema, made by the built scenefile from the member tables, for editors.
set(SCENE_SCHEMA ${CMAKE_BINARY_DIR}/${SCENE_PACKAGE}.schema.json)
add_custom_command(OUTPUT ${SCENE_SCHEMA}
  COMMAND sh -c "\"$<TARGET_FILE:scenefile>\" schema > \"${SCENE_SCHEMA}.tmp\" && mv \"${SCENE_SCHEMA}.tmp\" \"${SCENE_SCHEMA}\""
  DEPENDS scenefile VERBATIM)
add_custom_target(scene_schema ALL DEPENDS ${SCENE_SCHEMA})
install(FILES ${SCENE_SCHEMA} DESTINATION ${CMAKE_INSTALL_DATADIR}/${SCENE_PACKAGE} COMPONENT runtime)
