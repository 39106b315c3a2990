# Registers a GoogleTest program with CTest as a few processes rather than one
# per test. Under the sanitizers a process costs about half a second of CPU to
# start, and a window test as much again to set up Qt's fonts and widgets the
# first time; the suite is bound by the processor, so that cost was most of it.
#
#   tolvaro_add_test_groups(target CHUNK n TIMEOUT s ENVIRONMENT var=value
#                           ALONE patterns SERIAL patterns)
#
# A suite's tests run together, at most CHUNK to a process. Tests matching ALONE
# (gtest filter patterns joined by ':') get a process of their own; tests
# matching SERIAL get one too and run while nothing else does. Each process
# writes a gtest XML report to <target>_reports/, which holds every test's own
# time. The list is made when the target is linked, as gtest_discover_tests does.
function(tolvaro_add_test_groups target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CHUNK;TIMEOUT;ENVIRONMENT;ALONE;SERIAL" "")
  set(groups_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake")
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "EXECUTABLE=$<TARGET_FILE:${target}>" -D "OUT=${groups_file}"
            -D "REPORTS=${CMAKE_CURRENT_BINARY_DIR}/${target}_reports" -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
            -D "CHUNK=${arg_CHUNK}" -D "TIMEOUT=${arg_TIMEOUT}" -D "ENVIRONMENT=${arg_ENVIRONMENT}"
            -D "ALONE=${arg_ALONE}" -D "SERIAL=${arg_SERIAL}" -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TestGroupsWrite.cmake"
    BYPRODUCTS "${groups_file}"
    VERBATIM)
  # Until the target is built, ctest lists one test that says so.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}"
       "if(EXISTS [==[${groups_file}]==])\n  include([==[${groups_file}]==])\n"
       "else()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
