// Writing the listing of a directory of 4096 entries, against `ls -l` of the same
// directory (bench/compare). The directory is made once in $YVE_BENCH_DIR (default /tmp)
// as yve-bench-dir.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "navigation/UDir.h"

namespace {

std::string BenchDir() {
    const char* dir = std::getenv("YVE_BENCH_DIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/yve-bench-dir/";
    ::mkdir(path.c_str(), 0755);
    for (int i = 0; i < yve::kMaxDirEntries; ++i) {
        const std::string name = path + "file" + std::to_string(i) + (i % 3 ? ".txt" : ".dat");
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        if (fd < 0) continue;  // made by an earlier run
        const std::string bytes(std::size_t(i % 1000), 'x');
        if (::write(fd, bytes.data(), bytes.size()) < 0) std::abort();
        ::close(fd);
    }
    return path;
}

void BM_CreateMicrosDir(benchmark::State& state) {
    const std::string listing = BenchDir() + yve::kMicrosDir;
    for (auto _ : state)
        if (!yve::CreateMicrosDir(listing)) state.SkipWithError("listing not written");
}
BENCHMARK(BM_CreateMicrosDir)->Unit(benchmark::kMillisecond);

}  // namespace
