/* SPDX-License-Identifier: MIT */
/* Preloaded into the viewer to prove that the soak catches a leak: every
   presented frame leaks LEAK_BYTES_PER_FRAME bytes (64 KB by default),
   touched, so that they are really held. Never used outside that test. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

typedef void (*SwapFunction)(void*);

void* LeakedLast; /* the newest leak stays reachable only through here */

void SDL_GL_SwapWindow(void* Window) {
  static SwapFunction Real;
  static size_t Bytes;
  if (Real == NULL) {
    *(void**)&Real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"); /* POSIX: dlsym gives functions as objects */
    const char* Want = getenv("LEAK_BYTES_PER_FRAME");
    Bytes = Want != NULL ? (size_t)atol(Want) : 65536;
  }
  LeakedLast = malloc(Bytes);
  if (LeakedLast != NULL) memset(LeakedLast, 0x5A, Bytes);
  Real(Window);
}
