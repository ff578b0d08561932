# Installing and packaging. `cmake --install` puts each program, its man page
# (section 6, demos) and its desktop entry under the prefix; CPack turns the
# same install rules into a Debian package, so there is one list of files.
include(GNUInstallDirs)

option(SCENE_DEBIAN_PACKAGE "Install the way a Debian package wants: compressed man pages, copyright and changelog" OFF)

set(DEBIAN_PACKAGE_NAME sector-demos)

# gzip_file(SOURCE OUTPUT_DIR OUTPUT_VARIABLE): SOURCE compressed at build time,
# with no name or time stamp inside, so that the package is the same on every build.
function(gzip_file source output_dir output_variable)
  get_filename_component(name "${source}" NAME)
  set(output "${output_dir}/${name}.gz")
  add_custom_command(OUTPUT "${output}"
    COMMAND gzip -9n -c "${source}" > "${output}"
    DEPENDS "${source}" VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS "${output}")
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

# install_program(TARGET): the program, and TARGET.6 and TARGET.desktop from its folder.
function(install_program target)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(man_page "${source_dir}/${target}.6")
  if(SCENE_DEBIAN_PACKAGE)
    gzip_file("${man_page}" "${binary_dir}" man_page)
  endif()
  install(FILES "${man_page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES "${source_dir}/${target}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endfunction()

if(SCENE_DEBIAN_PACKAGE)
  gzip_file("${CMAKE_CURRENT_LIST_DIR}/changelog" "${CMAKE_BINARY_DIR}" changelog)
  install(FILES "${CMAKE_CURRENT_LIST_DIR}/copyright" "${changelog}"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${DEBIAN_PACKAGE_NAME})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${DEBIAN_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sector demos developers <sector-demos@lists.example.org>"
  CACHE STRING "Maintainer field of the Debian package")
# Depends from the binaries: the GL, GLU and GLUT runtime packages of the Debian it is built on.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turning 60-degree sector demos for OpenGL and GLUT")
set(CPACK_PACKAGE_DESCRIPTION "Two small interactive OpenGL programs that show a 60-degree sector
between two white vectors, filled point by point from a 100 x 100 colour
table, inside a grey square with axes. The keys z and x turn it.
sector_demo shows the panel alone; floor_sector_demo adds a floor of
triangle strips in perspective that turns with it.")
include(CPack)
