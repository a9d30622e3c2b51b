# SPDX-License-Identifier: MIT
# Makes the Windows zip and installer from the built program:
#   cmake -DEXE=... -DSOURCE=... -DVERSION=... -DOUT=... -P package.cmake
# The zip holds glshapes-VERSION/ with the program, the texture, the
# licence and the README, in Windows' line endings; the installer the same.
# The policies are the project's own: without them, a script run with -P
# expands @VAR@ inside the string(REPLACE) pattern itself.
cmake_minimum_required(VERSION 3.25)
set(name glshapes-${VERSION})
set(stage ${OUT}/stage/${name})
file(REMOVE_RECURSE ${OUT}/stage)
file(MAKE_DIRECTORY ${stage})
file(COPY ${EXE} ${SOURCE}/assets/texture4.bmp DESTINATION ${stage})
file(READ ${SOURCE}/LICENSE licence)
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${stage}/LICENSE.txt "${licence}")
file(READ ${SOURCE}/scripts/windows/README.txt readme)
string(REPLACE "@VERSION@" "${VERSION}" readme "${readme}")
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${stage}/README.txt "${readme}")

set(zip ${OUT}/${name}-windows-x86_64.zip)
file(REMOVE ${zip})
execute_process(COMMAND zip -q -X -r ${zip} ${name} WORKING_DIRECTORY ${OUT}/stage RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zip failed")
endif()

set(installer ${OUT}/${name}-windows-x86_64-setup.exe)
execute_process(COMMAND makensis -V2 -DVERSION=${VERSION} -DSTAGE=${stage} -DICON=${SOURCE}/assets/glshapes.ico
                        -DOUTFILE=${installer}
                        ${SOURCE}/scripts/windows/glshapes.nsi RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "makensis failed")
endif()
message(STATUS "made ${zip} and ${installer}")
