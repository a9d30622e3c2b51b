// SPDX-License-Identifier: MIT
// The layer's own threads take no signal: SIGTERM and its kind go to the
// threads whose handlers act on them, and a fault's signal to the thread
// that faulted.
#include <pthread.h>

#include <csignal>

#include "platform/posix/posix_platform.h"

bool StartThreadDeafToSignals(pthread_t& Thread, void* (*Run)(void*), void* Argument, std::size_t StackBytes) {
  pthread_attr_t Attributes;
  pthread_attr_init(&Attributes);
  if (StackBytes != 0) pthread_attr_setstacksize(&Attributes, StackBytes);
  sigset_t All, Saved;
  sigfillset(&All);
  pthread_sigmask(SIG_SETMASK, &All, &Saved);
  const bool Started = pthread_create(&Thread, &Attributes, Run, Argument) == 0;
  pthread_sigmask(SIG_SETMASK, &Saved, nullptr);
  pthread_attr_destroy(&Attributes);
  return Started;
}
