# Run by CPack after the packages are built (CPACK_POST_BUILD_SCRIPTS); every package is
# unpacked and built again with dpkg-deb:
# - CPack writes maintainer scripts that call ldconfig for every package with a shared
#   object below /usr/lib; the library's dpkg trigger does that, so those scripts go;
# - the Multi-Arch field, which CPack does not write (CPACK_VXT_MULTIARCH: package=value);
#   a debug symbols package has that of its package, and its package's documentation
#   folder (a link, as debhelper makes it);
# - the compilers' .comment section goes from the programs and libraries, as dh_strip does;
# - reproducible: every file's time is SOURCE_DATE_EPOCH (else the latest changelog
#   entry's), owners root, the md5sums in order and relative (CPack writes the debug
#   packages' with the paths of its staging folder), the detached debug files not executable.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND dpkg-parsechangelog -l "${CPACK_VXT_CHANGELOG}" -STimestamp OUTPUT_VARIABLE epoch
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()

function(vxt_drop_ldconfig_scripts tree)
  foreach(script IN ITEMS postinst postrm)
    if(EXISTS "${tree}/DEBIAN/${script}")
      file(READ "${tree}/DEBIAN/${script}" text)
      if(text MATCHES "ldconfig")
        file(REMOVE "${tree}/DEBIAN/${script}")
      endif()
    endif()
  endforeach()
endfunction()

function(vxt_debian_fields tree)
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX MATCH "(^|\n)Package: ([^\n]+)" _ "${control}")
  set(name "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "-dbgsym$" "" package "${name}")
  if(NOT package STREQUAL name)
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK "${package}" "${tree}/usr/share/doc/${name}" SYMBOLIC)
  endif()
  foreach(entry IN LISTS CPACK_VXT_MULTIARCH)
    if(entry MATCHES "^${package}=(.+)$")
      string(REGEX REPLACE "\nPackage: ([^\n]+)\n" "\nPackage: \\1\nMulti-Arch: ${CMAKE_MATCH_1}\n" control "\n${control}")
      string(SUBSTRING "${control}" 1 -1 control)
      file(WRITE "${tree}/DEBIAN/control" "${control}")
    endif()
  endforeach()
endfunction()

function(vxt_drop_comment_sections tree)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${tree}/usr/*")
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK "${file}" AND NOT file MATCHES "/usr/lib/debug/")
      file(READ "${file}" magic LIMIT 4 HEX)
      if(magic STREQUAL "7f454c46")
        execute_process(COMMAND objcopy --remove-section=.comment "${file}" COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endif()
  endforeach()
endfunction()

function(vxt_normalise tree)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/*")
  list(FILTER files EXCLUDE REGEX "^DEBIAN/")
  list(SORT files COMPARE STRING)
  set(sums "")
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK "${tree}/${file}")
      file(MD5 "${tree}/${file}" sum)
      string(APPEND sums "${sum}  ${file}\n")
    endif()
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
  if(IS_DIRECTORY "${tree}/usr/lib/debug")
    execute_process(COMMAND find "${tree}/usr/lib/debug" -type f -exec chmod 0644 {} + COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND find "${tree}" -exec touch -h -d "@${epoch}" {} + COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  string(REGEX REPLACE "/([^/_]+)_([^/]+)\\.deb$" "/\\1-dbgsym_\\2.ddeb" debug "${package}")
  foreach(file IN ITEMS "${package}" "${debug}")
    if(NOT EXISTS "${file}")
      continue()
    endif()
    set(tree "${CPACK_TOPLEVEL_DIRECTORY}/repack")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb -R "${file}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    vxt_drop_ldconfig_scripts("${tree}")
    vxt_debian_fields("${tree}")
    vxt_drop_comment_sections("${tree}")
    vxt_normalise("${tree}")
    # The debug packages are ten times the size of the rest: xz's fastest level packs them
    # in a tenth of the time of its default for a sixth more bytes.
    if(file MATCHES "\\.ddeb$")
      set(level -z1)
    else()
      set(level -z6)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                            dpkg-deb --root-owner-group -Zxz ${level} -b "${tree}" "${file}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
  endforeach()
endforeach()
