/* SPDX-License-Identifier: MIT */
/* Preloaded into the viewer by the soak: counts the heap bytes the process
   holds (what malloc and its relatives gave out and free has not taken
   back, as malloc_usable_size measures them) and keeps the figure, a
   64-bit count, at the start of the file HEAP_COUNTER_FILE, mapped shared,
   where the soak reads it at any moment without stopping the process.
   Unlike resident memory it does not move with what the allocator keeps
   for later, so allocator and kernel noise cannot fail a check on it. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

static _Atomic long long Early;   /* until the file is mapped */
static _Atomic long long* Live = &Early;

static void Count(void* P, int Sign) {
  if (P != NULL) atomic_fetch_add_explicit(Live, Sign * (long long)malloc_usable_size(P), memory_order_relaxed);
}

__attribute__((constructor)) static void MapCounter(void) {
  const char* Path = getenv("HEAP_COUNTER_FILE");
  if (Path == NULL) return;
  const int Fd = open(Path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (Fd < 0) return;
  void* Mapped = MAP_FAILED;
  if (ftruncate(Fd, sizeof(long long)) == 0)
    Mapped = mmap(NULL, sizeof(long long), PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
  close(Fd);
  if (Mapped == MAP_FAILED) return;
  _Atomic long long* Shared = Mapped;
  atomic_store(Shared, atomic_load(&Early));
  Live = Shared;
  /* Only this process counts into the file; a forked helper does not. */
  unsetenv("HEAP_COUNTER_FILE");
}

void* malloc(size_t Size) {
  void* P = __libc_malloc(Size);
  Count(P, 1);
  return P;
}

void* calloc(size_t Count_, size_t Size) {
  void* P = __libc_calloc(Count_, Size);
  Count(P, 1);
  return P;
}

void* realloc(void* Old, size_t Size) {
  const long long Before = Old != NULL ? (long long)malloc_usable_size(Old) : 0;
  void* P = __libc_realloc(Old, Size);
  if (P != NULL || Size == 0) {
    atomic_fetch_sub_explicit(Live, Before, memory_order_relaxed);
    Count(P, 1);
  }
  return P;
}

void* reallocarray(void* Old, size_t Count_, size_t Size) {
  size_t Total;
  if (__builtin_mul_overflow(Count_, Size, &Total)) {
    errno = ENOMEM;
    return NULL;
  }
  return realloc(Old, Total);
}

void free(void* P) {
  Count(P, -1);
  __libc_free(P);
}

void* memalign(size_t Alignment, size_t Size) {
  void* P = __libc_memalign(Alignment, Size);
  Count(P, 1);
  return P;
}

void* aligned_alloc(size_t Alignment, size_t Size) { return memalign(Alignment, Size); }

int posix_memalign(void** Out, size_t Alignment, size_t Size) {
  if (Alignment % sizeof(void*) != 0 || (Alignment & (Alignment - 1)) != 0) return EINVAL;
  void* P = memalign(Alignment, Size);
  if (P == NULL) return ENOMEM;
  *Out = P;
  return 0;
}

void* valloc(size_t Size) { return memalign((size_t)sysconf(_SC_PAGESIZE), Size); }

void* pvalloc(size_t Size) {
  const size_t Page = (size_t)sysconf(_SC_PAGESIZE);
  return memalign(Page, (Size + Page - 1) / Page * Page);
}
