# kv_add_test(NAME target [FAKE] [X11] [ARGS ...])
#   FAKE: the test gets its own stand-in platform service (KV_TEST_BASE in its environment).
#   X11:  the test opens windows (Xvfb display of the run).
function(kv_add_test name target)
    cmake_parse_arguments(T "FAKE;X11" "" "ARGS" ${ARGN})
    if(NOT KV_RUN_TESTS)
        return()
    endif()
    add_test(NAME ${name} COMMAND ${target} ${T_ARGS} WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    set(env "KV_BUILD_DIR=${CMAKE_BINARY_DIR}" "KV_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "KV_TEST_TIMEOUT=600")
    if(T_FAKE)
        list(APPEND env "KV_NEED_FAKE=1")
    endif()
    if(T_X11)
        list(APPEND env "KV_NEED_X11=1")
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
    if(T_X11)
        kv_display_test(${name})
    endif()
endfunction()

# kv_script_test(NAME SCRIPT SECONDS [X11] [ARGS ...]): a test script, run by
# bash in the programs' folder, with at most SECONDS to run. The script learns
# its limit (KV_TEST_TIMEOUT): CTest ends a test at its limit without a word,
# so the script stops a minute before and shows what it has (kv_own_output).
#   X11: the test opens windows (a lane of its own, see kv_display_test).
function(kv_script_test name script seconds)
    cmake_parse_arguments(T "X11" "" "ARGS" ${ARGN})
    if(NOT KV_RUN_TESTS)
        return()
    endif()
    add_test(NAME ${name} COMMAND bash ${script} ${T_ARGS} WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${seconds}
        ENVIRONMENT "KV_BUILD_DIR=${CMAKE_BINARY_DIR};KV_SOURCE_DIR=${CMAKE_SOURCE_DIR};KV_TEST_TIMEOUT=${seconds}")
    if(T_X11)
        kv_display_test(${name})
    endif()
endfunction()

# kv_display_test(NAME...): the tests open windows. Each runs alone on a
# display, so that no other program's window takes the activation (pickers
# close on losing it): in a lane of its own (a display, a Wine prefix and its
# server; scripts/test makes them, CTest's resource allocation hands them
# out), beside the tests of the other lanes.
function(kv_display_test)
    set_tests_properties(${ARGN} PROPERTIES RESOURCE_GROUPS lane:1)
endfunction()

# kv_test_code(target): the target is test code, built without optimisation
# (the last -O on the command line wins). Its files are compiled several to a
# unit that includes them, so GCC takes each for a header and warns of every
# test whose fixture lies in an anonymous namespace, a warning meant for headers.
function(kv_test_code target)
    target_compile_options(${target} PRIVATE -O0 -Wno-subobject-linkage)
endfunction()

# kv_gtest(target sources... [LIBS ...] [FAKE] [X11])
function(kv_gtest target)
    cmake_parse_arguments(T "FAKE;X11" "" "LIBS" ${ARGN})
    if(NOT KV_RUN_TESTS)
        return()
    endif()
    add_executable(${target} ${T_UNPARSED_ARGUMENTS})
    target_link_libraries(${target} PRIVATE ${T_LIBS} kv_testsupport gmock gtest)
    target_link_options(${target} PRIVATE -municode)
    kv_test_code(${target})
    # Up to eight of a program's files compiled as one: each parses GoogleTest,
    # gmock and windows.h once instead of eight times.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    set(flags)
    if(T_FAKE)
        list(APPEND flags FAKE)
    endif()
    if(T_X11)
        list(APPEND flags X11)
    endif()
    kv_add_test(${target} ${target} ${flags})
endfunction()
