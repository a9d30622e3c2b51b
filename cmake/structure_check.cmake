# SPDX-License-Identifier: MIT
# The structure of the program's own folders (app, scene, image, platform),
# checked as it is built:
# - includes point downward only: app uses scene, platform and image;
#   scene uses platform and image; platform uses image; image nothing of
#   the program's; and what is inside the layer (platform/window_system.h,
#   the folders of its systems) is used only within platform/;
# - a window system's headers, and GL's, are included only in the folders
#   of the backends that use them; the program's own code has GL from
#   platform/gl.h;
# - no shared file (a folder's own, not a system's) tests the operating
#   system by macro;
# - no circle between modules, a module being a .cpp with its header, and
#   its parts.
# Usage: cmake -DSOURCE=DIR [-DSTAMP=FILE] -P structure_check.cmake
if(NOT SOURCE)
  message(FATAL_ERROR "usage: cmake -DSOURCE=DIR [-DSTAMP=FILE] -P structure_check.cmake")
endif()

# Which folders may include which system headers: a regular expression of
# the header, and the folders (under platform/) that may; "." is
# platform/gl.h, the one shared file that includes GL's.
set(SYSTEM_HEADERS
  "SDL 2" "^SDL[_.a-z0-9]*\\.h$|^SDL2/" "sdl2"
  "SDL 3" "^SDL3/" "sdl3"
  "X11" "^X11/" "sdl2|sdl3|x11"
  "Wayland" "^wayland-" "sdl2|sdl3|wayland"
  "libxkbcommon" "^xkbcommon/" "wayland"
  "the Windows API" "^(windows|winuser|wingdi|shellapi|commctrl)\\.h$" "win32"
  "the system's GL" "^(GL|OpenGL|EGL)/" "sdl2|sdl3|win32|.")
set(OS_MACROS "_WIN32|_WIN64|__linux__|__APPLE__|__unix__|__MINGW32__|__GLIBC__")
set(SYSTEM_FOLDERS "platform/(sdl2|sdl3|x11|wayland|win32|posix|fake)/")
# The program's folders, each using only those after it.
set(LEVELS app scene platform image)
# Inside the layer: what only platform/ may include.
set(INSIDE_LAYER "^platform/(window_system\\.h$|[^/]+/)")

# The module a file (without its extension) belongs to. A part of a module
# (GLmain_keys.cpp, form_properties.h) is a file of the module's name, an
# underscore and the part's, with no pair of its own.
function(module_of file out)
  set(module ${file})
  if(file MATCHES "^(.*/[^/_]+)_[^/]+$" AND EXISTS ${SOURCE}/${CMAKE_MATCH_1}.h
     AND NOT (EXISTS ${SOURCE}/${file}.h AND EXISTS ${SOURCE}/${file}.cpp))
    set(module ${CMAKE_MATCH_1})
  endif()
  set(${out} ${module} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE FILES RELATIVE ${SOURCE} ${SOURCE}/app/*.cpp ${SOURCE}/app/*.h ${SOURCE}/scene/*.cpp
     ${SOURCE}/scene/*.h ${SOURCE}/image/*.cpp ${SOURCE}/image/*.h ${SOURCE}/platform/*.cpp ${SOURCE}/platform/*.h)
list(SORT FILES)
set(FAULTS "")
set(MODULES "")
foreach(file ${FILES})
  get_filename_component(folder ${file} DIRECTORY)
  string(REGEX REPLACE "\\.(cpp|h)$" "" module ${file})
  module_of(${module} module)
  list(APPEND MODULES ${module})
  file(STRINGS ${SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*(include|if|elif)")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      set(header ${CMAKE_MATCH_1})
      list(LENGTH SYSTEM_HEADERS count)
      foreach(at RANGE 0 ${count} 3)
        if(at EQUAL count)
          break()
        endif()
        math(EXPR pattern_at "${at} + 1")
        math(EXPR folders_at "${at} + 2")
        list(GET SYSTEM_HEADERS ${at} name)
        list(GET SYSTEM_HEADERS ${pattern_at} pattern)
        list(GET SYSTEM_HEADERS ${folders_at} folders)
        if(header MATCHES "${pattern}")
          string(REPLACE "|." "" backends "${folders}")
          if(NOT folder MATCHES "^platform/(${backends})$" AND NOT (folders MATCHES "\\.$" AND file STREQUAL "platform/gl.h"))
            string(APPEND FAULTS "${file}: includes <${header}>, which is ${name}'s, outside platform/ (${folders})\n")
          endif()
        endif()
      endforeach()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\\.h\"")
      set(header ${CMAKE_MATCH_1}.h)
      module_of(${CMAKE_MATCH_1} used)
      string(REGEX REPLACE "/.*" "" from ${file})
      string(REGEX REPLACE "/.*" "" to ${header})
      list(FIND LEVELS ${from} from_level)
      list(FIND LEVELS ${to} to_level)
      if(to_level EQUAL -1)
        string(APPEND FAULTS "${file}: includes \"${header}\", which is not the program's\n")
      elseif(to_level LESS from_level)
        string(APPEND FAULTS "${file}: includes \"${header}\", which is above ${from}/\n")
      elseif(NOT from STREQUAL "platform" AND header MATCHES "${INSIDE_LAYER}")
        string(APPEND FAULTS "${file}: includes \"${header}\", which is inside the layer\n")
      endif()
      if(NOT used STREQUAL module)
        list(APPEND USES_${module} ${used})
      endif()
    elseif(line MATCHES "(${OS_MACROS})" AND NOT file MATCHES "^(${SYSTEM_FOLDERS})")
      string(APPEND FAULTS "${file}: a shared file tests the operating system: ${line}\n")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES MODULES)

# Depth-first, each module once; a module met again while its own walk is
# under way closes a circle, which is told once, with the path that made
# it, from the module that sorts first.
function(walk module path)
  get_property(done GLOBAL PROPERTY DONE_${module})
  if(done)
    return()
  endif()
  list(FIND path ${module} at)
  if(NOT at EQUAL -1)
    list(SUBLIST path ${at} -1 circle)
    set(sorted ${circle})
    list(SORT sorted)
    list(GET sorted 0 first)
    list(FIND circle ${first} from)
    list(SUBLIST circle ${from} -1 tail)
    list(SUBLIST circle 0 ${from} head)
    set(circle ${tail} ${head} ${first})
    string(REPLACE ";" " -> " circle "${circle}")
    set_property(GLOBAL APPEND PROPERTY CIRCLES "a circle between modules: ${circle}")
    return()
  endif()
  list(APPEND path ${module})
  foreach(used ${USES_${module}})
    walk(${used} "${path}")
  endforeach()
  set_property(GLOBAL PROPERTY DONE_${module} TRUE)
endfunction()
foreach(module ${MODULES})
  walk(${module} "")
endforeach()
get_property(circles GLOBAL PROPERTY CIRCLES)
if(circles)
  list(REMOVE_DUPLICATES circles)
  string(REPLACE ";" "\n" circles "${circles}")
  string(APPEND FAULTS "${circles}\n")
endif()

if(FAULTS)
  message(FATAL_ERROR "The program's structure is broken:\n${FAULTS}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
