# SPDX-License-Identifier: MIT
# The figures the benchmarks report, of numbers on standard input, a line
# each; sourced by the benchmark scripts.

# The middle one (the upper middle of an even count).
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# "LOW-HIGH".
spread() { sort -n | sed -n '1p;$p' | paste -sd-; }
