// The entry point of grimble_bench: every benchmark in this folder registers itself.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
