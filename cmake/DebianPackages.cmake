# The Debian packages, one per install component: cpack -G DEB in the build folder.
# CPack rather than a debian/ folder: the packages come from the tree just built, in
# seconds, without a second build and without writing into the sources.
set(VXT_PACKAGE_COMPONENTS lib dev common panel console)
set(VXT_PACKAGE_lib libvxtapi1)
set(VXT_PACKAGE_dev libvxtapi-dev)
set(VXT_PACKAGE_common velmora-voxtrel-common)
set(VXT_PACKAGE_panel velmora-voxtrel)
set(VXT_PACKAGE_console velmora-voxtrel-console)
set(VXT_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")

# Control files: the library's symbols and ldconfig trigger, the conffiles, the purge of
# what the machine hive's readers leave behind.
set(_control "${PROJECT_SOURCE_DIR}/tools/install/debian")
set(_symbols "${CMAKE_BINARY_DIR}/debian/lib/symbols")
add_custom_command(OUTPUT "${_symbols}"
                   COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:vxtapi> -DOUTPUT=${_symbols}
                           -DPACKAGE=${VXT_PACKAGE_lib} -DDEV_PACKAGE=${VXT_PACKAGE_dev} -DVERSION=${VXT_PACKAGE_VERSION}
                           -P "${PROJECT_SOURCE_DIR}/cmake/DebianSymbols.cmake"
                   DEPENDS vxtapi "${PROJECT_SOURCE_DIR}/cmake/DebianSymbols.cmake"
                   VERBATIM)
add_custom_target(vxt_library_symbols ALL DEPENDS "${_symbols}")

# The copyright file and the changelog, in every package.
set(_changelog "${CMAKE_BINARY_DIR}/debian/changelog.gz")
add_custom_command(OUTPUT "${_changelog}"
                   COMMAND gzip -9nc "${_control}/changelog" > "${_changelog}"
                   DEPENDS "${_control}/changelog")
add_custom_target(vxt_package_changelog ALL DEPENDS "${_changelog}")
foreach(component IN LISTS VXT_PACKAGE_COMPONENTS)
  install(FILES "${_control}/copyright" "${_changelog}"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VXT_PACKAGE_${component}} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora-voxtrel)
set(CPACK_PACKAGE_VENDOR "Velmora Technologies")
set(CPACK_PACKAGE_CONTACT "Velmora Technologies <support@velmora.invalid>")
set(CPACK_PACKAGE_VERSION "${VXT_PACKAGE_VERSION}")
# The package layout is /usr and /etc whatever prefix the build was configured with.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${VXT_PACKAGE_COMPONENTS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs link the library of this build, which no installed package holds yet.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}/api")
# Stripped, with the debug symbols in a -dbgsym package of each.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

foreach(component IN LISTS VXT_PACKAGE_COMPONENTS)
  string(TOUPPER "${component}" upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${VXT_PACKAGE_${component}})
endforeach()

set(CPACK_COMPONENT_LIB_DEPENDS common)
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA "${_symbols}" "${_control}/lib/triggers")
set(CPACK_COMPONENT_LIB_DESCRIPTION "device API library of the Velmora Voxtrel karaoke console
The shared library libvxtapi.so.1 through which every program controls the
console: its voice effects, its buttons, its sound effects and the shortcut
keys it sends.")

set(CPACK_COMPONENT_DEV_DEPENDS lib)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION "development files of the Velmora Voxtrel device API
The C header vxtapi.h, the pkg-config file, the CMake package (find_package
of vxtapi) and the manual page of the device API, for building karaoke
programs that control the console.")

set(CPACK_DEBIAN_COMMON_PACKAGE_CONTROL_EXTRA "${_control}/common/conffiles" "${_control}/common/postrm")
set(CPACK_COMPONENT_COMMON_DESCRIPTION "machine settings and driver module of the Velmora Voxtrel console
The machine hive that names the installed skins, catalogues and sounds, the
driver control module, the five sound effects and the udev rules that give
the user at the seat access to the console.")

set(CPACK_COMPONENT_PANEL_DEPENDS lib)
set(CPACK_DEBIAN_PANEL_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PANEL_PACKAGE_CONTROL_EXTRA "${_control}/panel/conffiles")
set(CPACK_COMPONENT_PANEL_DESCRIPTION "control panel of the Velmora Voxtrel karaoke console
The skinned control panel vxtcpl with its karaoke, mixer and about pages and
its tray icon, started hidden at every login; the settings applet and its
host; the two default skins, the message catalogues, and the skin authors'
tools vxt-skin-check and vxt-skin-gallery.")

set(CPACK_COMPONENT_CONSOLE_DEPENDS lib)
set(CPACK_DEBIAN_CONSOLE_PACKAGE_SECTION utils)
# fuse3 brings fusermount3, with which the virtual console mounts its device folder as a user.
set(CPACK_DEBIAN_CONSOLE_PACKAGE_DEPENDS "fuse3")
set(CPACK_COMPONENT_CONSOLE_DESCRIPTION "virtual console and command-line tools for the Velmora Voxtrel
vxt-console plays the karaoke console for every program pointed at it, so
that the software can be tried and tested without one; vxtctl reads, changes
and watches the console's settings, vxtreg reads and writes the settings
hives, vxt-skff packs and checks skin images.")

# CPack adds ldconfig calls to maintainer scripts; the library's trigger does it.
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/DebianRepack.cmake")
include(CPack)
