# Installing like a Linux game: the program in bin/, its pictures and sounds
# in share/zendara/assets (found from the program's own place), a desktop
# entry, the generator's app icon and AppStream metainfo; `cpack -G DEB` makes
# a package of the same tree.
include(GNUInstallDirs)

set(ZENDARA_APP_ID com.vorlane.zendara)
set(ZENDARA_RELEASE_DATE 2026-12-23)
set(_linux "${CMAKE_SOURCE_DIR}/platform/desktop/linux")

install(TARGETS zendara RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The generator's contact sheet is a picture for people: the game never loads it.
install(DIRECTORY "${ZENDARA_ASSETS_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/zendara/assets
        FILES_MATCHING PATTERN "*.png" PATTERN "*.mp3" PATTERN "contact_sheet.png" EXCLUDE)
install(FILES "${_linux}/${ZENDARA_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${ZENDARA_ASSETS_DIR}/app_icon.png"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/512x512/apps
        RENAME ${ZENDARA_APP_ID}.png)
configure_file("${_linux}/${ZENDARA_APP_ID}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/${ZENDARA_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/${ZENDARA_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME zendara)
set(CPACK_PACKAGE_VENDOR "Vorlane")
set(ZENDARA_PACKAGE_CONTACT "Zendara maintainers <maintainers@zendara.invalid>"
    CACHE STRING "The Maintainer field of the package")
set(CPACK_PACKAGE_CONTACT "${ZENDARA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Face hunt game about Japan's last shogunate years")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries it links, found by dpkg-shlibdeps, plus what it opens at run
# time: the UI font and EGL (through SDL).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, libegl1")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_DESCRIPTION
    "Find the faces of 111 historical persons of Japan's last shogunate years: a board of \
sixteen portraits, a name and a clock; every win unlocks a person into an illustrated \
encyclopedia. In Japanese and English.")
include(CPack)

# The installed tree, checked: installed into a temporary DESTDIR, the program
# runs headless from there without --assets and takes a shot of the title.
if(ZENDARA_TESTS)
  add_test(NAME installed_program
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DWORK_DIR=${CMAKE_BINARY_DIR}/install_test
                   -DBINDIR=${CMAKE_INSTALL_BINDIR} -DDATADIR=${CMAKE_INSTALL_DATADIR}
                   -DAPP_ID=${ZENDARA_APP_ID}
                   -P ${CMAKE_SOURCE_DIR}/cmake/install_test.cmake)
  set_tests_properties(installed_program PROPERTIES TIMEOUT 300)
endif()
