// SPDX-License-Identifier: MIT
#include "bench/swap_count.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// An unset variable gives 1; text that does not start with a number gives 0.
long Setting(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value != nullptr ? std::atol(Value) : 1;
}

}  // namespace

void CountSwap() {
  static const long From = Setting("BENCH_FROM");
  static const long Last = Setting("BENCH_SWAPS");
  static long Swaps = 0;
  static long long FromNs = 0;
  const long long NowNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  ++Swaps;
  // With both settings at 1, the first swap supplies both times, so they are equal.
  if (Swaps == From) FromNs = NowNs;
  if (Swaps < Last) return;
  if (const char* Path = std::getenv("BENCH_OUT"); Path != nullptr) {
    if (std::FILE* Out = std::fopen(Path, "w")) {
      std::fprintf(Out, "%lld %lld\n", FromNs, NowNs);
      // Closing flushes the line to the file; _Exit below runs no destructors or atexit handlers.
      std::fclose(Out);
    }
  }
  std::_Exit(0);
}
