# Install rules and the Debian packages made from them (scripts/package runs
# cpack in the build directory):
#   vant-client  the window, its desktop entry, icon, AppStream metainfo, man page
#   vant-server  the game server and vant-logview, their man pages, the systemd unit
# CPack's DEB generator packs this very build, so a package costs no second
# build; dpkg-shlibdeps derives the libraries each program links, and the list
# below adds what the client loads at run time by name (tests/package checks
# both against what the running programs have mapped).
include(GNUInstallDirs)
set(vant_app_id org.vantclient.VantClient)
set(vant_packaging ${PROJECT_SOURCE_DIR}/packaging)

# One changelog serves both packages; its newest entry is this version.
file(STRINGS ${vant_packaging}/changelog vant_changelog_head LIMIT_COUNT 1)
if(NOT vant_changelog_head MATCHES "\\(${PROJECT_VERSION}\\)")
  message(FATAL_ERROR "packaging/changelog starts with \"${vant_changelog_head}\", "
    "not with an entry for version ${PROJECT_VERSION}")
endif()

# Man pages and the changelog are installed compressed, as Debian wants them:
# gzip -n keeps the file name and time out, so the packages are reproducible.
set(vant_gzipped)
foreach(page vant-client.6 vant-server.6 vant-logview.1 changelog)
  if(page STREQUAL changelog)
    set(source ${vant_packaging}/changelog)
  else()
    set(source ${vant_packaging}/man/${page})
  endif()
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/packaging/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND gzip -9nc ${source} > ${gz}
    DEPENDS ${source} VERBATIM)
  list(APPEND vant_gzipped ${gz})
endforeach()
add_custom_target(vant_packaging_files ALL DEPENDS ${vant_gzipped})
set(vant_gz ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# Debian keeps games in /usr/games, the server of one too; the viewer is a tool.
install(TARGETS vant-client RUNTIME DESTINATION games COMPONENT client)
install(FILES ${vant_packaging}/${vant_app_id}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)
install(FILES ${vant_packaging}/icons/hicolor/scalable/apps/${vant_app_id}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT client)
install(FILES ${vant_packaging}/${vant_app_id}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT client)
install(FILES ${vant_gz}/vant-client.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT client)

install(TARGETS vant-server RUNTIME DESTINATION games COMPONENT server)
install(TARGETS vant-logview RUNTIME COMPONENT server)
install(FILES ${vant_gz}/vant-server.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT server)
install(FILES ${vant_gz}/vant-logview.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT server)
install(FILES ${vant_packaging}/vant-server.service DESTINATION lib/systemd/system COMPONENT server)

foreach(component client server)
  install(FILES ${vant_packaging}/copyright ${vant_gz}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vant-${component} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantclient)
set(CPACK_PACKAGE_VENDOR "VantClient developers")
set(CPACK_PACKAGE_CONTACT "VantClient developers <maintainers@users.noreply.c-seed-9b2341ab.example>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME vant-client)
set(CPACK_DEBIAN_CLIENT_DESCRIPTION "card game for 2 to 6 players on a local network
Vant is a card game of attack and defence. Each player runs this window on
their own machine; it finds the game server (package vant-server) on the
local network by a broadcast, or by name where broadcasts do not get
through, and shows that player's view of the table. Cards are played with
the pointer, by touch or with the keys alone, and a screen reader reads
every card.")
# What the window loads at run time beyond the libraries it links: the QML
# modules of its layout's imports and of theirs (QtQuick imports QtQml, which
# imports QtQml.Models and QtQml.WorkerScript; QtQuick.Controls loads its
# Basic style and QtQuick.Templates), and the font its artwork names.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "qml6-module-qtquick, qml6-module-qtquick-controls, \
qml6-module-qtquick-templates, qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, \
fonts-dejavu-core")
# Qt's X11 platform loads it for the desktop's cursor theme, and draws plain
# cursors without it.
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS libxcursor1)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SUGGESTS vant-server)

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME vant-server)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "game server of the card game Vant, as a system service
The server holds one game of Vant for the players of a local network, who
join it with vant-client, and decides every rule. It can seat computer
players. The players and the game are kept in an SQLite file, so a crash or
a restart loses nothing. A systemd unit runs it without root; the package
neither enables nor starts it. Also holds vant-logview, which prints the log
messages of running clients.")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS vant-client)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${vant_packaging}/debian/postinst ${vant_packaging}/debian/prerm ${vant_packaging}/debian/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
