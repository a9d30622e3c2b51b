# SPDX-License-Identifier: MIT
# Every test's time limit is a guard against a hang: a few times the test's
# usual length on an ordinary machine, never a measure of its speed (that
# is bench/'s). Under emulation or on a slow build machine a correct test
# takes many times as long, so GLSHAPES_TEST_TIME_SCALE, a whole number,
# multiplies every limit. It is read from the environment on the first
# configure too, so that a build which passes CMake no options of its own,
# such as the Debian package's, can be given it.
set(GLSHAPES_TEST_TIME_SCALE_DEFAULT 1)
if(DEFINED ENV{GLSHAPES_TEST_TIME_SCALE})
  set(GLSHAPES_TEST_TIME_SCALE_DEFAULT $ENV{GLSHAPES_TEST_TIME_SCALE})
endif()
set(GLSHAPES_TEST_TIME_SCALE ${GLSHAPES_TEST_TIME_SCALE_DEFAULT} CACHE STRING
  "What every test's time limit is multiplied by (a whole number from 1)")
if(NOT GLSHAPES_TEST_TIME_SCALE MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "GLSHAPES_TEST_TIME_SCALE is a whole number from 1, not \"${GLSHAPES_TEST_TIME_SCALE}\"")
endif()

# Seconds, scaled: the limit of a single GoogleTest case, and of listing a
# test program's cases as CTest starts.
math(EXPR GLSHAPES_CASE_TIMEOUT "30 * ${GLSHAPES_TEST_TIME_SCALE}")
math(EXPR GLSHAPES_DISCOVERY_TIMEOUT "10 * ${GLSHAPES_TEST_TIME_SCALE}")

# Scales the limit of every test the calling directory adds; called once
# from the top of a directory's file, it runs when the directory is done.
function(glshapes_scale_time_limits)
  cmake_language(DEFER CALL _glshapes_scale_directory_time_limits)
endfunction()
function(_glshapes_scale_directory_time_limits)
  if(GLSHAPES_TEST_TIME_SCALE EQUAL 1)
    return()
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT limit)
    if(limit)
      math(EXPR limit "${limit} * ${GLSHAPES_TEST_TIME_SCALE}")
      set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
    endif()
  endforeach()
endfunction()
