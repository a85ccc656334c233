// Reading a large text line by line through the text store, against a plain pass over
// the same mapped bytes that only counts line feeds (what `wc -l` does).
//
// The text is generated once into $YVE_BENCH_DIR (default /tmp) as yve-bench-text.txt:
// 100 MiB of Windows-1251 lines from 0 to 120 bytes, CR LF ends. bench/compare times
// `wc -l` on the same file.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>

#include "text/UTxtShop.h"
#include "text/YVFile.h"

namespace {

constexpr std::int64_t kTextSize = 100ll << 20;

std::string BenchText() {
    const char* dir = std::getenv("YVE_BENCH_DIR");
    const std::string name = std::string(dir && *dir ? dir : "/tmp") + "/yve-bench-text.txt";
    struct stat st;
    if (::stat(name.c_str(), &st) == 0 && st.st_size == kTextSize) return name;
    std::mt19937 rnd(1251);
    std::string text;
    text.reserve(std::size_t(kTextSize));
    while (std::int64_t(text.size()) < kTextSize) {
        const int len = int(rnd() % 121);
        for (int i = 0; i < len; ++i) {
            const unsigned r = rnd() % 40;
            text += r < 7 ? ' ' : char(0xE0 + r % 32);  // Russian letters and blanks
        }
        text += "\r\n";
    }
    text.resize(std::size_t(kTextSize));
    std::ofstream(name, std::ios::binary) << text;
    return name;
}

yve::bench::TMappedText& Text() {
    static yve::bench::TMappedText text(BenchText());
    return text;
}

void Finish(benchmark::State& state, std::int64_t lines) {
    state.SetBytesProcessed(state.iterations() * Text().Rec.Size);
    state.SetItemsProcessed(state.iterations() * lines);  // items: lines
}

// Every line as a string, as the paginator reads it.
void BM_GetNextStr(benchmark::State& state) {
    yve::TTxtShop shop;
    shop.SetText(Text().Rec.View, Text().Rec.Size);
    std::int64_t lines = 0;
    for (auto _ : state) {
        shop.Reset();
        lines = 0;
        while (!shop.Eof()) {
            std::string s = shop.GetNextStr();
            benchmark::DoNotOptimize(s.data());
            ++lines;
        }
    }
    Finish(state, lines);
}
BENCHMARK(BM_GetNextStr)->Unit(benchmark::kMillisecond);

// Every line as a view into the mapping, without a copy.
void BM_NextLine(benchmark::State& state) {
    yve::TTxtShop shop;
    shop.SetText(Text().Rec.View, Text().Rec.Size);
    std::int64_t lines = 0;
    for (auto _ : state) {
        shop.Reset();
        lines = 0;
        while (!shop.Eof()) {
            benchmark::DoNotOptimize(shop.NextLine().data());
            ++lines;
        }
    }
    Finish(state, lines);
}
BENCHMARK(BM_NextLine)->Unit(benchmark::kMillisecond);

// The floor: count line feeds with memchr over the same bytes.
void BM_PlainPass(benchmark::State& state) {
    const char* p0 = Text().Rec.View;
    const char* end = p0 + Text().Rec.Size;
    std::int64_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const char* p = p0; (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p))));
             ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    Finish(state, lines);
}
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

}  // namespace
