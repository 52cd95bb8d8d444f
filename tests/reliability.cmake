# Reliability: the soak (client processes under load, faults and kills), the fault
# injection tests and the checks against other users. The fault and security tests reuse
# the end-to-end tests' virtual console fixture and scripted client.
add_executable(vxt_soak soak/vxt_soak.cpp soak/SoakConductor.cpp soak/SoakWorker.cpp
               api_e2e/support/ChildProgram.cpp api_e2e/support/ConsoleEnvironment.cpp)
target_link_libraries(vxt_soak PRIVATE vxtapi vxt_platform Qt6::Core Threads::Threads)
target_include_directories(vxt_soak PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
target_compile_definitions(vxt_soak PRIVATE VXT_CONSOLE="$<TARGET_FILE:vxt-console>")
add_dependencies(vxt_soak vxt-console vxtusbaudio)
add_test(NAME soak_short COMMAND vxt_soak --seconds 20 --processes 8)
set_tests_properties(soak_short PROPERTIES LABELS soak TIMEOUT 300)

add_library(vxt_failing_driver MODULE faults/helpers/failing_driver.c)
set_target_properties(vxt_failing_driver PROPERTIES PREFIX "" C_VISIBILITY_PRESET hidden)
add_executable(vxt_setter_storm faults/helpers/setter_storm.cpp)
target_link_libraries(vxt_setter_storm PRIVATE vxtapi)
target_include_directories(vxt_setter_storm PRIVATE "${PROJECT_SOURCE_DIR}/api")
# vxtapi for the exports a client calls; vxt_api_core only for the file readers tried directly.
vxt_add_tests(faults vxtapi vxt_api_core vxt_console_core vxt_console_client Qt6::Core)
file(GLOB fault_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/faults/*_test.cpp")
file(GLOB e2e_support CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/api_e2e/support/*.cpp")
foreach(file IN LISTS fault_tests)
  get_filename_component(stem "${file}" NAME_WE)
  target_sources(faults_${stem} PRIVATE ${e2e_support})
  target_compile_definitions(faults_${stem} PRIVATE VXT_CONSOLE="$<TARGET_FILE:vxt-console>"
    VXT_API_CLIENT="$<TARGET_FILE:vxt_api_client>" VXT_MUTEX_HOLDER="$<TARGET_FILE:vxt_mutex_holder>"
    VXT_SETTER_STORM="$<TARGET_FILE:vxt_setter_storm>" VXT_FAILING_DRIVER="$<TARGET_FILE:vxt_failing_driver>"
    VXT_ARGV_RECORDER="$<TARGET_FILE:vxt_argv_recorder>")
  add_dependencies(faults_${stem} vxt-console vxtusbaudio vxt_api_client vxt_setter_storm vxt_failing_driver
    vxt_argv_recorder)
endforeach()
