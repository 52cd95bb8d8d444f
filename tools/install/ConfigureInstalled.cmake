# Runs at install time, so that the paths written into the machine hive and the
# desktop entries are those of the prefix actually installed to (cmake --install --prefix).
set(VXT_INSTALL_BINDIR_FULL "${CMAKE_INSTALL_PREFIX}/${VXT_BINDIR}")
set(VXT_INSTALL_LIBDIR_FULL "${CMAKE_INSTALL_PREFIX}/${VXT_LIBDIR}")
set(VXT_INSTALL_DATA_FULL "${CMAKE_INSTALL_PREFIX}/${VXT_DATADIR}/velmora")
# The driver module is named with the loader's $LIB, the multiarch folder of the library
# that loads it, so that the one machine hive serves every architecture installed.
if(VXT_LIBRARY_ARCHITECTURE AND VXT_LIBDIR STREQUAL "lib/${VXT_LIBRARY_ARCHITECTURE}")
  set(VXT_DRIVER_LIBDIR "${CMAKE_INSTALL_PREFIX}/$LIB")
else()
  set(VXT_DRIVER_LIBDIR "${VXT_INSTALL_LIBDIR_FULL}")
endif()
# The rule of platform/modules/InstallationLayout.cpp, by which the installed programs find it.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(sysconf "/etc")
else()
  set(sysconf "${CMAKE_INSTALL_PREFIX}/${VXT_SYSCONFDIR}")
endif()

function(vxt_install_configured template destination)
  configure_file("${VXT_SOURCE}/${template}" "${VXT_STAGING}/${destination}" @ONLY)
  get_filename_component(dir "${destination}" DIRECTORY)
  # file(INSTALL) puts DESTDIR in front itself, as for every other installed file.
  file(INSTALL "${VXT_STAGING}/${destination}" DESTINATION "${dir}")
endfunction()

# VXT_PART: the machine hive and the ALSA names go with the common files, the desktop
# entries with the panel.
if(VXT_PART STREQUAL "common")
  vxt_install_configured(system.reg.in "${sysconf}/velmora/system.reg")
  # alsa-lib reads <sysconf>/alsa/conf.d; the file itself lives with the package's data.
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${sysconf}/alsa/conf.d")
  file(CREATE_LINK "${CMAKE_INSTALL_PREFIX}/${VXT_DATADIR}/alsa/alsa.conf.d/50-velmora-voxtrel.conf"
       "$ENV{DESTDIR}${sysconf}/alsa/conf.d/50-velmora-voxtrel.conf" SYMBOLIC)
else()
  set(applications "${CMAKE_INSTALL_PREFIX}/${VXT_DATADIR}/applications")
  vxt_install_configured(vxtcpl.desktop.in "${applications}/vxtcpl.desktop")
  vxt_install_configured(vxt-applet.desktop.in "${applications}/vxt-applet.desktop")
  vxt_install_configured(vxtcpl-autostart.desktop.in "${sysconf}/xdg/autostart/vxtcpl.desktop")
endif()
