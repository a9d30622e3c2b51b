/* SPDX-License-Identifier: MIT */
/* Preloaded into a program under measurement: lets SDL_GL_SwapWindow run,
   notes the wall-clock time of the first swap and of the swap numbered
   BENCH_FROM (default 1) and, at the swap numbered BENCH_SWAPS (default 1),
   writes "FIRST_SWAP_NS PEAK_RSS_KB FROM_SWAP_NS LAST_SWAP_NS" to the file
   BENCH_OUT and ends the process at once. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFunction)(void*);

static long PeakKilobytes(void) {
  FILE* F = fopen("/proc/self/status", "r");
  char Line[256];
  long Value = -1;
  if (F == NULL) return -1;
  while (fgets(Line, sizeof Line, F) != NULL)
    if (strncmp(Line, "VmHWM:", 6) == 0) Value = atol(Line + 6);
  fclose(F);
  return Value;
}

void SDL_GL_SwapWindow(void* Window) {
  static SwapFunction Real;
  static long Swaps;
  static long long FirstNs, FromNs;
  if (Real == NULL) *(void**)&Real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"); /* POSIX: dlsym gives functions as objects */
  Real(Window);
  struct timespec Now;
  clock_gettime(CLOCK_REALTIME, &Now);
  const long long NowNs = (long long)Now.tv_sec * 1000000000LL + Now.tv_nsec;
  if (++Swaps == 1) FirstNs = NowNs;
  const char* From = getenv("BENCH_FROM");
  if (Swaps == (From != NULL ? atol(From) : 1)) FromNs = NowNs;
  const char* Want = getenv("BENCH_SWAPS");
  if (Swaps >= (Want != NULL ? atol(Want) : 1)) {
    FILE* Out = fopen(getenv("BENCH_OUT"), "w");
    if (Out != NULL) {
      fprintf(Out, "%lld %ld %lld %lld\n", FirstNs, PeakKilobytes(), FromNs, NowNs);
      fclose(Out);
    }
    _exit(0);
  }
}
