# The Debian package: both programs, the desktop entry and the program's
# icon. `cmake --build build --target package` writes
# build/planeframe_<version>_<arch>.deb; users install it with
#   apt-get install ./planeframe_*.deb
# which also brings the Qt libraries and the Japanese face the windows use.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/planeframe.svg DESTINATION share/icons/hicolor/scalable/apps)
# The .rix type, which the desktop entry opens with `planeframe %f`. The
# package managers' triggers of shared-mime-info and desktop-file-utils
# bring both into the desktop's databases; after `cmake --install` run
# update-mime-database and update-desktop-database on the prefix's share/.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/planeframe-model.xml DESTINATION share/mime/packages)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME planeframe)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Linear static analysis of plane frames (Japanese user interface)")
set(CPACK_PACKAGE_DESCRIPTION
    "Plane frames typed into a node table and a member table are analysed by the direct stiffness method; the results are nodal displacements and member end forces. Models are .rix files, results .csv files. Holds the desktop program planeframe and the batch runner planeframe-batch.")
set(CPACK_PACKAGE_CONTACT "planeframe developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs link (Qt, the C++ runtime) are found by
# dpkg-shlibdeps; the face of the windows and Qt's Japanese dialog texts
# are data, which no library lookup finds.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n")
# The file manager learns the .rix type from shared-mime-info's database.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
include(CPack)
