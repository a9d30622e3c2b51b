#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command under the sanitizers' settings for this project.
#
# Mesa's drivers are preloaded, so that they stay loaded until the process
# ends. Mesa keeps its driver-lifetime allocations (strings and contexts of
# swrast, EGL and GLX) in the drivers' own globals; when SDL lets the GL
# library go, glvnd unloads the drivers, those globals vanish with them,
# and the leak checker reports the memory under "<unknown module>" frames
# that no suppression can name. With the drivers kept loaded the same runs
# report no leak at all, which shows these reports are Mesa's, not ours.
# ASan's runtime must come first in the preload list.
set -euo pipefail
LIBDIR=/usr/lib/x86_64-linux-gnu
[[ -d $LIBDIR ]] || LIBDIR=$(dirname "$(gcc -print-file-name=libasan.so)")
ASAN_RUNTIME=$(gcc -print-file-name=libasan.so)
PRELOAD="$(readlink -f "$ASAN_RUNTIME")"
for LIB in "$LIBDIR/dri/swrast_dri.so" "$LIBDIR/libEGL_mesa.so.0" "$LIBDIR/libGLX_mesa.so.0"; do
  [[ -e $LIB ]] && PRELOAD="$PRELOAD $LIB"
done
export LD_PRELOAD="$PRELOAD"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
# A test may name a file of its own (lsan.supp and more), as the Wayland
# test does.
export LSAN_OPTIONS="suppressions=${GLSHAPES_LSAN_SUPPRESSIONS:-$(cd "$(dirname "$0")" && pwd)/lsan.supp}:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$@"
