# SPDX-License-Identifier: MIT
# The structure check fails on each kind of fault, and passes the same
# small tree without them.
# Usage: cmake -DCHECK=structure_check.cmake -DTREE=DIR -P structure_test.cmake
function(put file text)
  file(WRITE ${TREE}/${file} "${text}\n")
endfunction()

function(expect_check passes)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${TREE} -P ${CHECK} RESULT_VARIABLE status ERROR_VARIABLE said)
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
  if(passes AND NOT status EQUAL 0)
    message(FATAL_ERROR "the check failed a sound tree: ${said}")
  endif()
  if(NOT passes AND status EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with faults")
  endif()
  foreach(expected ${ARGN})
    string(FIND "${said}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the check did not say \"${expected}\": ${said}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE ${TREE})
put(platform/gl.h "#include <GL/gl.h>")
put(platform/sdl2/sdl2_window.cpp "#include <SDL.h>\n#include <X11/Xlib.h>\n#include \"platform/form.h\"\n#include \"platform/x11/x11_platform.h\"")
put(platform/sdl3/sdl3_window.cpp "#include <SDL3/SDL.h>\n#include <wayland-client.h>\n#include \"platform/window_system.h\"")
put(platform/window_system.h "")
put(platform/x11/x11_platform.h "")
put(platform/x11/x11_probe.cpp "#include <X11/Xlib.h>")
put(scene/scene_state.h "#include \"platform/form.h\"\n#include \"image/bitmap.h\"")
put(image/bitmap.h "")
put(platform/posix/posix_process.cpp "#if defined(__GLIBC__)\n#endif")
put(platform/form.h "#include \"platform/form_properties.h\"")
put(platform/form_properties.h "")
put(platform/form.cpp "#include \"platform/form.h\"\n#include \"platform/message.h\"")
put(platform/message.h "")
put(platform/message.cpp "#include \"platform/message.h\"")
put(app/GLmain.h "#include \"platform/gl.h\"")
put(app/GLmain_form.h "#include \"app/GLmain.h\"")
put(app/GLmain.cpp "#include \"app/GLmain.h\"\n#include \"app/GLmain_form.h\"")
put(scene/frame.cpp "#include \"platform/gl.h\"")
expect_check(TRUE)

put(scene/frame.cpp "#include <GL/glu.h>\n#include <SDL2/SDL.h>")
put(platform/x11/x11_probe.cpp "#include <SDL_syswm.h>")
put(platform/sdl2/sdl2_window.cpp "#include <SDL3/SDL.h>")
put(image/bitmap.h "#include \"platform/form.h\"")
put(scene/scene_state.h "#include \"app/GLmain.h\"\n#include \"platform/x11/x11_platform.h\"\n#include \"platform/window_system.h\"\n#include \"tests/bmp_writer.h\"")
put(image/file.cpp "#include <windows.h>")
put(platform/posix/posix_faults.cpp "#include <X11/Xlib.h>\n#include <wayland-client.h>")
put(app/GLmain.cpp "#include \"app/GLmain.h\"\n#if defined(_WIN32)\n#endif")
put(platform/message.cpp "#include \"platform/message.h\"\n#include \"platform/form.h\"")
expect_check(FALSE
  "scene/frame.cpp: includes <GL/glu.h>"
  "scene/frame.cpp: includes <SDL2/SDL.h>, which is SDL 2's"
  "platform/x11/x11_probe.cpp: includes <SDL_syswm.h>"
  "platform/sdl2/sdl2_window.cpp: includes <SDL3/SDL.h>, which is SDL 3's"
  "image/bitmap.h: includes \"platform/form.h\", which is above image/"
  "scene/scene_state.h: includes \"app/GLmain.h\", which is above scene/"
  "scene/scene_state.h: includes \"platform/x11/x11_platform.h\", which is inside the layer"
  "scene/scene_state.h: includes \"platform/window_system.h\", which is inside the layer"
  "scene/scene_state.h: includes \"tests/bmp_writer.h\", which is not the program's"
  "image/file.cpp: includes <windows.h>, which is the Windows API's"
  "platform/posix/posix_faults.cpp: includes <X11/Xlib.h>, which is X11's"
  "platform/posix/posix_faults.cpp: includes <wayland-client.h>, which is Wayland's"
  "app/GLmain.cpp: a shared file tests the operating system"
  "a circle between modules: platform/form -> platform/message -> platform/form")
