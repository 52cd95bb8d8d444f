# Shared helpers for the project's targets.

# vxt_glob_sources(VAR DIR): every .cpp/.c directly in DIR (sources are added by file, one concern each).
function(vxt_glob_sources var dir)
  file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  list(SORT found)
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# vxt_add_tests(AREA LIBS...): each tests/AREA/*_test.cpp becomes one GoogleTest program,
# named AREA_STEM with the folders of AREA joined by "_" (platform/hid -> platform_hid_...).
function(vxt_add_tests area)
  file(GLOB files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_test.cpp")
  file(GLOB support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/support/*.cpp")
  string(REPLACE "/" "_" prefix "${area}")
  foreach(file IN LISTS files)
    get_filename_component(stem "${file}" NAME_WE)
    set(target "${prefix}_${stem}")
    add_executable(${target} "${file}" ${support})
    target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
                         PROPERTIES LABELS ${prefix} TIMEOUT 120)
  endforeach()
endfunction()

# vxt_add_bench(NAME SOURCE LIBS...)
function(vxt_add_bench name source)
  add_executable(${name} "${source}")
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark Threads::Threads)
endfunction()
