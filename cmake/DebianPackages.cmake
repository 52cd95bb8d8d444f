# The Debian packages, one per install component: cpack -G DEB in the build folder.
# CPack rather than a debian/ folder: the packages come from the tree just built, in
# seconds, without a second build and without writing into the sources.
set(VXT_PACKAGE_COMPONENTS lib dev common skins uinput panel console)
set(VXT_PACKAGE_lib libvxtapi1)
set(VXT_PACKAGE_dev libvxtapi-dev)
set(VXT_PACKAGE_common velmora-voxtrel-common)
set(VXT_PACKAGE_skins velmora-voxtrel-skins)
set(VXT_PACKAGE_uinput velmora-voxtrel-uinput)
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

# The client guide and its examples, with the development files.
install(FILES "${PROJECT_SOURCE_DIR}/docs/client-api.md" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VXT_PACKAGE_dev}
        COMPONENT dev)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/examples" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VXT_PACKAGE_dev}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ COMPONENT dev)

# Lintian overrides, each with its reason above it.
foreach(component IN LISTS VXT_PACKAGE_COMPONENTS)
  set(overrides "${_control}/${component}/lintian-overrides")
  if(EXISTS "${overrides}")
    install(FILES "${overrides}" DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME ${VXT_PACKAGE_${component}} COMPONENT ${component})
  endif()
endforeach()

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
# DebianRepack.cmake unpacks CPack's packages and compresses them with xz: CPack's own
# compression is the fastest one.
set(CPACK_DEBIAN_COMPRESSION_TYPE zstd)

foreach(component IN LISTS VXT_PACKAGE_COMPONENTS)
  string(TOUPPER "${component}" upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${VXT_PACKAGE_${component}})
endforeach()

# Multi-Arch (no CPack variable for it; DebianRepack.cmake writes the field): the library,
# its driver module and development files per architecture side by side, with one set
# of the architecture-independent packages for all.
set(CPACK_VXT_MULTIARCH "${VXT_PACKAGE_lib}=same;${VXT_PACKAGE_dev}=same;${VXT_PACKAGE_common}=foreign"
    "${VXT_PACKAGE_skins}=foreign;${VXT_PACKAGE_uinput}=foreign")
# Reproducible packages: the files' times are those of the latest changelog entry
# unless SOURCE_DATE_EPOCH says otherwise.
set(CPACK_VXT_CHANGELOG "${_control}/changelog")

set(CPACK_COMPONENT_LIB_DEPENDS common)
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA "${_symbols}" "${_control}/lib/triggers")
set(CPACK_COMPONENT_LIB_DESCRIPTION "device API library of the Velmora Voxtrel karaoke console
The shared library libvxtapi.so.1 through which every program controls the
console: its voice effects, its buttons, its sound effects and the shortcut
keys it sends; and the driver module of the console's effect processor.")

set(CPACK_COMPONENT_DEV_DEPENDS lib)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION "development files of the Velmora Voxtrel device API
The C header vxtapi.h, the pkg-config file, the CMake package (find_package
of vxtapi), the manual page and the guide of the device API with example
clients in C and Python, for building karaoke programs that control the
console.")

set(CPACK_DEBIAN_COMMON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_COMMON_PACKAGE_CONTROL_EXTRA "${_control}/common/conffiles" "${CMAKE_BINARY_DIR}/debian/common/postinst"
                                              "${_control}/common/postrm")
set(CPACK_COMPONENT_COMMON_DESCRIPTION "machine settings and sound effects of the Velmora Voxtrel console
The machine hive that names the installed skins, catalogues, sounds and the
driver module, the five sound effects, the ALSA names of the console's card
and the udev rule that gives the user at the seat access to the console.")

set(CPACK_DEBIAN_SKINS_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_SKINS_DESCRIPTION "skins of the Velmora Voxtrel control panel
The two skins of the control panel, stage and daylight: their script, the
images of every control and the palette.")

# The grant of /dev/uinput is a choice of its own: with it, any program of the user at
# the seat can make input devices, not only the console's shortcut keys.
set(CPACK_DEBIAN_UINPUT_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_UINPUT_PACKAGE_CONTROL_EXTRA "${_control}/uinput/postinst" "${_control}/uinput/postrm")
set(CPACK_COMPONENT_UINPUT_DESCRIPTION "keystrokes of the Velmora Voxtrel console's shortcut buttons
A udev rule that lets the user at the seat make input devices through
/dev/uinput, through which the console's shortcut buttons send their keys.
Any program of that user may then make a virtual keyboard; without this
package everything else works and the system log says why no keys are sent.")

set(CPACK_COMPONENT_PANEL_DEPENDS lib skins)
set(CPACK_DEBIAN_PANEL_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PANEL_PACKAGE_RECOMMENDS "${VXT_PACKAGE_uinput}")
set(CPACK_DEBIAN_PANEL_PACKAGE_CONTROL_EXTRA "${_control}/panel/conffiles")
set(CPACK_COMPONENT_PANEL_DESCRIPTION "control panel of the Velmora Voxtrel karaoke console
The skinned control panel vxtcpl with its karaoke, mixer and about pages and
its tray icon, started hidden at every login; the settings applet and its
host; the message catalogues, and the skin authors' tools vxt-skin-check,
vxt-skin-gallery and vxt-skff.")

set(CPACK_COMPONENT_CONSOLE_DEPENDS lib)
set(CPACK_DEBIAN_CONSOLE_PACKAGE_SECTION utils)
# fuse3 brings fusermount3, with which the virtual console mounts its device folder as a user;
# alsa-utils the amixer and aplay with which the guide shows the console's card.
set(CPACK_DEBIAN_CONSOLE_PACKAGE_DEPENDS "fuse3")
set(CPACK_DEBIAN_CONSOLE_PACKAGE_RECOMMENDS "alsa-utils")
set(CPACK_COMPONENT_CONSOLE_DESCRIPTION "virtual console and command-line tools for the Velmora Voxtrel
vxt-console plays the karaoke console for every program pointed at it, so
that the software can be tried and tested without one; vxtctl reads, changes
and watches the console's settings, vxtreg reads and writes the settings
hives.")

# CPack adds ldconfig calls to maintainer scripts, which the library's trigger does; the
# repack also gives every package fixed times, owners and order, and its Multi-Arch field.
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/DebianRepack.cmake")
include(CPack)
