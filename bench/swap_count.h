// SPDX-License-Identifier: MIT
// The measurement of the programs under wine, where no probe can be
// preloaded: each counts its own swaps. At the swap numbered BENCH_FROM
// (default 1) the time is noted; at the one numbered BENCH_SWAPS (default
// 1) "FROM_SWAP_NS LAST_SWAP_NS" is written to the file BENCH_OUT and the
// process ends at once.
#pragma once

void CountSwap();
