// Writing the listing of a directory of 4096 entries, against `ls -l` of the same
// directory (bench/compare). The directory is made once in $YVE_BENCH_DIR (default /tmp)
// as yve-bench-dir.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "navigation/UDir.h"

namespace {

std::string BenchDir() {
    const std::string path = yve::bench::BenchRoot() + "/yve-bench-dir/";
    yve::bench::MakeFilesDir(path, yve::kMaxDirEntries);
    return path;
}

void BM_CreateMicrosDir(benchmark::State& state) {
    const std::string listing = BenchDir() + yve::kMicrosDir;
    for (auto _ : state)
        if (!yve::CreateMicrosDir(listing)) state.SkipWithError("listing not written");
}
BENCHMARK(BM_CreateMicrosDir)->Unit(benchmark::kMillisecond);

}  // namespace
