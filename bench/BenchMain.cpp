// The one main of the benchmark program; every other file in bench/ holds benchmarks only.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
