/* SPDX-License-Identifier: MIT */
/* Preloaded into the viewer by the out-of-memory cases: from the call
   FAILING_MALLOC_AFTER names on (counted from the process's start), every
   malloc, calloc and realloc fails as a heap that is full does, with a
   null pointer and ENOMEM. A helper the viewer forks fails the same. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdatomic.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);

static _Atomic long Calls;
static long Limit = -1; /* -1 until read; 0 for no limit */

static int Refused(void) {
  if (Limit < 0) {
    const char* Value = getenv("FAILING_MALLOC_AFTER");
    Limit = Value != NULL ? atol(Value) : 0;
  }
  if (Limit == 0 || atomic_fetch_add(&Calls, 1) < Limit) return 0;
  errno = ENOMEM;
  return 1;
}

void* malloc(size_t Size) { return Refused() ? NULL : __libc_malloc(Size); }
void* calloc(size_t Count, size_t Size) { return Refused() ? NULL : __libc_calloc(Count, Size); }
void* realloc(void* Old, size_t Size) { return Refused() ? NULL : __libc_realloc(Old, Size); }
