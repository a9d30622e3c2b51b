# SPDX-License-Identifier: MIT
# The version is written once, in project(VERSION); the Debian changelog's
# newest entry and the metainfo's newest release must say the same.
# Run as: cmake -DVERSION=... -DMETAINFO=... [-DCHANGELOG=...] -P version_test.cmake
set(failures "")

file(READ "${METAINFO}" metainfo)
# AppStream lists releases newest first (appstreamcli checks the order).
string(REGEX MATCH "<release[^>]* version=\"([^\"]*)\"" release "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  string(APPEND failures "\n  the metainfo's newest release is '${CMAKE_MATCH_1}'")
endif()

if(CHANGELOG)
  # "glshapes (EPOCH:UPSTREAM-REVISION) unstable; ...": the upstream part.
  file(STRINGS "${CHANGELOG}" entry LIMIT_COUNT 1)
  string(REGEX MATCH "^[^ ]+ \\(([0-9]+:)?(.+)-[^-]+\\)" debian "${entry}")
  if(NOT CMAKE_MATCH_2 STREQUAL VERSION)
    string(APPEND failures "\n  debian/changelog's newest entry is for '${CMAKE_MATCH_2}' (${entry})")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "project(VERSION) is ${VERSION}, but:${failures}")
endif()
message(STATUS "version ${VERSION} everywhere")
