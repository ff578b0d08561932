# Installing and packaging. `cmake --install` puts each program, its man page
# (section 6, demos), desktop entry, icons and AppStream metadata under the
# prefix; CPack turns the same install rules into a Debian package, so there
# is one list of files. The version is the project's; the release date is the
# changelog's top entry's.
include(GNUInstallDirs)

option(SCENE_DEBIAN_PACKAGE "Install the way a Debian package wants: compressed man pages, copyright and changelog, programs stripped as Debian strips them" OFF)

set(DEBIAN_PACKAGE_NAME sector-demos)
# The reverse-DNS prefix of the programs' AppStream ids, desktop entries and icon names.
set(APP_ID_PREFIX org.example.sector_demos)
set(ICON_SIZES 48 256)

# release_date(CHANGELOG OUTPUT_VARIABLE): the date of the top entry, as YYYY-MM-DD.
function(release_date changelog output_variable)
  file(STRINGS "${changelog}" trailers REGEX "^ -- ")
  list(GET trailers 0 top)
  if(NOT top MATCHES ", ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "No date in the top entry of ${changelog}: ${top}")
  endif()
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months "${CMAKE_MATCH_2}" month)
  math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
  if(month LESS 10)
    set(month "0${month}")
  endif()
  set(${output_variable} "${CMAKE_MATCH_3}-${month}-${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

release_date("${CMAKE_CURRENT_LIST_DIR}/changelog.in" RELEASE_DATE)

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

# install_program(TARGET): the program, and from its folder TARGET.6.in,
# TARGET.desktop, TARGET.metainfo.xml.in and icons/<size>.png, the last three
# installed under the program's AppStream id.
function(install_program target)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(APP_ID "${APP_ID_PREFIX}.${target}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(SCENE_DEBIAN_PACKAGE)
    # As Debian's own tools strip: no symbols, and neither the compiler's
    # version note (.comment) nor the .note section.
    install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\" COMMAND_ERROR_IS_FATAL ANY)")
  endif()

  facts_keys(MAN MAN_KEYS)
  facts_keys(METAINFO METAINFO_KEYS)
  facts_program(${target} summary PROGRAM_SUMMARY)
  string(SUBSTRING "${PROGRAM_SUMMARY}" 0 1 first)
  string(SUBSTRING "${PROGRAM_SUMMARY}" 1 -1 rest)
  string(TOLOWER "${first}" first)
  set(MAN_SUMMARY "${first}${rest}")
  set(man_page "${binary_dir}/${target}.6")
  configure_file("${source_dir}/${target}.6.in" "${man_page}" @ONLY)
  if(SCENE_DEBIAN_PACKAGE)
    gzip_file("${man_page}" "${binary_dir}" man_page)
  endif()
  install(FILES "${man_page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

  install(FILES "${source_dir}/${target}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    RENAME "${APP_ID}.desktop")
  configure_file("${source_dir}/${target}.metainfo.xml.in" "${binary_dir}/${APP_ID}.metainfo.xml" @ONLY)
  install(FILES "${binary_dir}/${APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size IN LISTS ICON_SIZES)
    install(FILES "${source_dir}/icons/${size}.png" RENAME "${APP_ID}.png"
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endfunction()

# Debian 13's lintian fails the metadata's AppStream validation on the
# missing homepage (AppStream 1.0's url-homepage-missing), and the package
# says why; Debian 12's knows no such tag and would call its override alien.
file(STRINGS /etc/os-release os_release_version REGEX "^VERSION_ID=")
string(REGEX MATCH "[0-9]+" debian_release "${os_release_version}")
if(debian_release AND debian_release GREATER_EQUAL 13)
  set(PACKAGE_LINTIAN_OVERRIDE ON)
else()
  set(PACKAGE_LINTIAN_OVERRIDE OFF)
endif()

if(SCENE_DEBIAN_PACKAGE)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/changelog.in" "${CMAKE_BINARY_DIR}/changelog" @ONLY)
  gzip_file("${CMAKE_BINARY_DIR}/changelog" "${CMAKE_BINARY_DIR}" changelog)
  install(FILES "${CMAKE_CURRENT_LIST_DIR}/copyright" "${changelog}"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${DEBIAN_PACKAGE_NAME})
  if(PACKAGE_LINTIAN_OVERRIDE)
    install(FILES "${CMAKE_CURRENT_LIST_DIR}/lintian-overrides" RENAME ${DEBIAN_PACKAGE_NAME}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
  endif()
endif()

# A cross build's package is for its target's architecture (arm64 from the
# arm64 preset), named by dpkg from the compilers' triplet; a native build's
# is the machine's, CPack's default. dpkg-shlibdeps, which CPack runs for the
# Depends, then looks for the programs' libraries among that architecture's
# packages: CPack reads DEB_HOST_ARCH from its project file at packaging time.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture --host-type ${CMAKE_LIBRARY_ARCHITECTURE} --query DEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/cpack_project.cmake")
  file(CONFIGURE OUTPUT "${CPACK_PROJECT_CONFIG_FILE}"
    CONTENT "set(ENV{DEB_HOST_ARCH} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})\n")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${DEBIAN_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sector demos developers <sector-demos@lists.example.org>"
  CACHE STRING "Maintainer field of the Debian package")
# Depends from the binaries: the runtime packages of GL, GLU and GLUT, and of
# libwayland, libdecor, xkbcommon and EGL, of the Debian it is built on. A
# plugin of libdecor's draws the decorations where a Wayland compositor
# draws none.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turning 60-degree sector demos for OpenGL and GLUT")
set(CPACK_PACKAGE_DESCRIPTION "Two small interactive OpenGL programs that show a 60-degree sector
between two white vectors, filled point by point from a 100 x 100 colour
table, inside a grey square with axes. The keys z and x turn it.
sector_demo shows the panel alone; floor_sector_demo adds a floor of
triangle strips in perspective that turns with it.")
include(CPack)
