// SPDX-License-Identifier: MIT
// An object that lasts as long as the process: made before main in static
// storage of its own rather than on the heap, so that a process started
// short of memory gets as far as main to say so; and never destroyed, so
// that nothing of it runs as the process exits.
#pragma once

#include <new>

template <class T>
struct Lasting {
  alignas(T) unsigned char Storage[sizeof(T)];
  T& Object = *::new (Storage) T;
};
