# Reliability: the soak (client processes under load, faults and kills), the fault
# injection tests and the checks against other users. The fault and security tests reuse
# the end-to-end tests' virtual console fixture and scripted client.
add_executable(vxt_soak soak/vxt_soak.cpp soak/SoakConductor.cpp soak/SoakWorker.cpp
               api_e2e/support/ChildProgram.cpp)
target_link_libraries(vxt_soak PRIVATE vxtapi vxt_platform Qt6::Core Threads::Threads)
target_include_directories(vxt_soak PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
target_compile_definitions(vxt_soak PRIVATE VXT_CONSOLE="$<TARGET_FILE:vxt-console>")
add_dependencies(vxt_soak vxt-console vxtusbaudio)
add_test(NAME soak_short COMMAND vxt_soak --seconds 20 --processes 8)
set_tests_properties(soak_short PROPERTIES LABELS soak TIMEOUT 300)
