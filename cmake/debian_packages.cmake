# Debian packages of the install components (scripts/package.sh builds them):
#   libdovran-scene<major>  runtime: the shared library
#   libdovran-scene-dev     dev: headers, CMake package, pkg-config file
#   dovran-physics-demos    tools: scenefile with its man page, the demo program and its scene files
# Library dependencies come from dpkg-shlibdeps; the runtime package gets a shlibs file so
# that packages built against it depend on it in turn.
# Set -DDEMO_PACKAGE_MAINTAINER="Name <address>" for packages that leave the machine.
if(NOT DEFINED DEMO_PACKAGE_MAINTAINER)
  set(DEMO_PACKAGE_MAINTAINER "Dovran developers <dovran-demos@example.org>")
endif()

set(SCENE_RUNTIME_PACKAGE libdovran-scene${PROJECT_VERSION_MAJOR})
set(SCENE_DEV_PACKAGE libdovran-scene-dev)
set(DEMO_TOOLS_PACKAGE dovran-physics-demos)
set(DEMO_DEBIAN_RELEASE 1)
set(DEMO_DEBIAN_VERSION ${PROJECT_VERSION}-${DEMO_DEBIAN_RELEASE})

# Debian wants a copyright file and a changelog in every package's documentation folder; they
# belong to the packages only, not to a plain `cmake --install`.
string(TIMESTAMP DEMO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
# The copyright file's licence text is the LICENSE file's, after its copyright line, in the
# form Debian's machine-readable format wants: each line indented, blank lines as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE DEMO_LICENSE_TEXT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
string(REGEX REPLACE "^.*Copyright [^\n]*\n\n" "" DEMO_LICENSE_TEXT "${DEMO_LICENSE_TEXT}")
string(STRIP "${DEMO_LICENSE_TEXT}" DEMO_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" DEMO_LICENSE_TEXT "${DEMO_LICENSE_TEXT}")
string(REPLACE "\n" "\n " DEMO_LICENSE_TEXT " ${DEMO_LICENSE_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
foreach(pair "runtime:${SCENE_RUNTIME_PACKAGE}" "dev:${SCENE_DEV_PACKAGE}" "tools:${DEMO_TOOLS_PACKAGE}")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 component)
  list(GET pair 1 DEMO_PACKAGE_NAME)
  set(doc ${CMAKE_BINARY_DIR}/debian/${DEMO_PACKAGE_NAME})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${doc}/changelog.Debian @ONLY)
  file(ARCHIVE_CREATE OUTPUT ${doc}/changelog.Debian.gz PATHS ${doc}/changelog.Debian FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
  install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${doc}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${DEMO_PACKAGE_NAME} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dovran-physics-demos)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${DEMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DEMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${DEMO_DEBIAN_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev tools)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The packages are built from an installed tree; nothing else of the build is needed.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${SCENE_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The dynamic linker's cache is refreshed through dpkg's trigger.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "JSON scene files for Box2D worlds (library)
Reads whole physics worlds from JSON scene files into new Box2D worlds, with
names on bodies, fixtures and joints, and writes worlds back. Every document
is checked before the engine sees it; a bad one gives no world and one
message.
.
This package holds the shared library.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${SCENE_DEV_PACKAGE})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
  "${SCENE_RUNTIME_PACKAGE} (= ${DEMO_DEBIAN_VERSION}), libbox2d-dev, libjsoncpp-dev")
set(CPACK_COMPONENT_DEV_DESCRIPTION "JSON scene files for Box2D worlds (development files)
Reads whole physics worlds from JSON scene files into new Box2D worlds, with
names on bodies, fixtures and joints, and writes worlds back.
.
This package holds the header, the CMake package dovran-scene (target
dovran::scene) and the pkg-config file dovran-scene.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${DEMO_TOOLS_PACKAGE})
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION science)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "2-D physics demonstrations and a scene-file tool
Seven interactive Box2D scenes in one OpenGL window with a control panel:
one-way walls, a platformer, conveyor belts, a hovercar, sticky projectiles,
trajectories and a top-down car on a race track loaded from a scene file.
.
The scenefile tool validates, inspects, converts, round-trips and runs
scene files without a window.")

include(CPack)
