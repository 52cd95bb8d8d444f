# Debian's hardening flags (fortified functions, stack protector, read-only relocations
# bound at load time) from dpkg-buildflags, on every build the packages can come from.
# Sanitizer and fuzzing builds keep their own instrumentation instead.
find_program(VXT_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT VXT_DPKG_BUILDFLAGS OR VXT_SANITIZE OR VXT_FUZZ)
  return()
endif()
function(vxt_dpkg_buildflag name output)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          "${VXT_DPKG_BUILDFLAGS}" --get ${name}
                  WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE flags
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${output} ${flags} PARENT_SCOPE)
endfunction()
vxt_dpkg_buildflag(CPPFLAGS cppflags)
vxt_dpkg_buildflag(CFLAGS cflags)
vxt_dpkg_buildflag(CXXFLAGS cxxflags)
vxt_dpkg_buildflag(LDFLAGS ldflags)
# The build type chooses the optimisation and debug level.
list(FILTER cflags EXCLUDE REGEX "^-(O|g)")
list(FILTER cxxflags EXCLUDE REGEX "^-(O|g)")
add_compile_options(${cppflags})
foreach(flag IN LISTS cflags)
  add_compile_options("$<$<COMPILE_LANGUAGE:C>:${flag}>")
endforeach()
foreach(flag IN LISTS cxxflags)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${flag}>")
endforeach()
add_link_options(${ldflags})
