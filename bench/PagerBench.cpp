// Cutting a large Russian text into pages, as the editor does when it shows a file: the
// measuring pass of pagination with the default font ("Courier", 10 points) and the
// default text area, over a 100 MiB file mapped read-only. bench/compare sets it beside
// `wc -l` on the same file.
//
// The text is generated once into $YVE_BENCH_DIR (default /tmp) as yve-bench-pages.txt:
// Windows-1251 prose of words from 1 to 12 letters, lines of up to 76 characters with a
// blank line between paragraphs, CR LF ends.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>

#include "BenchSupport.h"
#include "platform/Canvas.h"
#include "support/Fakes.h"
#include "text/UCoder.h"
#include "text/UPager.h"
#include "text/UTagShop.h"
#include "text/UTxtShop.h"
#include "text/YVFile.h"

namespace {

constexpr std::int64_t kTextSize = 100ll << 20;

using yve::bench::NeedGuiApp;

std::string PagesText() {
    const char* dir = std::getenv("YVE_BENCH_DIR");
    const std::string name = std::string(dir && *dir ? dir : "/tmp") + "/yve-bench-pages.txt";
    struct stat st;
    if (::stat(name.c_str(), &st) == 0 && st.st_size == kTextSize) return name;
    std::mt19937 rnd(1251);
    std::string text, line;
    text.reserve(std::size_t(kTextSize) + 128);
    bool sentenceStart = true;
    int linesInParagraph = 0;
    while (std::int64_t(text.size()) < kTextSize) {
        std::string word;
        const int len = 1 + int(rnd() % 12);
        for (int i = 0; i < len; ++i) word += char(0xE0 + rnd() % 32);  // а..я
        if (sentenceStart) word[0] = char(word[0] - 32);                  // А..Я
        sentenceStart = false;
        const unsigned r = rnd() % 20;
        if (r == 0) word += ",";
        if (r == 1) word += ".", sentenceStart = true;
        if (line.size() + 1 + word.size() > 76) {
            text += line + "\r\n";
            line.clear();
            if (++linesInParagraph >= 3 + int(rnd() % 10)) {
                text += "\r\n";
                linesInParagraph = 0;
            }
        }
        line += line.empty() ? word : " " + word;
    }
    text.resize(std::size_t(kTextSize));
    std::ofstream(name, std::ios::binary) << text;
    return name;
}

yve::bench::TMappedText& Text() {
    static yve::bench::TMappedText text(PagesText());
    return text;
}

// The default page: 110 x 110 mm with margins of 15, 10, 10 and 10 mm at 96 pixels per inch.
constexpr yve::TRect kTextArea{57, 38, 378, 378};

// The mapped text in a text store and the default font in a display tag store.
struct TPaging {
    yve::test::TFakeTagOwner Ed;  // a form to measure on
    yve::TTagShop Tags{(NeedGuiApp(), &Ed)};
    yve::TTxtShop Shop;
    yve::TPager Pager;
    TPaging() {
        Tags.ResetFromPlain();
        Shop.SetText(Text().Rec.View, Text().Rec.Size);
    }
    void Cut() { Pager.Cut(nullptr, Shop, Tags, kTextArea); }
};

void BM_CutPages(benchmark::State& state) {
    TPaging paging;
    yve::TPager& pager = paging.Pager;
    for (auto _ : state) paging.Cut();
    state.SetBytesProcessed(state.iterations() * Text().Rec.Size);
    state.counters["lines"] = double(pager.TotalStr);
    state.counters["pages"] = double(pager.Count());
}
BENCHMARK(BM_CutPages)->Unit(benchmark::kMillisecond);

// Finding the page of every line of the same text by binary search.
void BM_PageByStrNum(benchmark::State& state) {
    TPaging paging;
    paging.Cut();
    const yve::TPager& pager = paging.Pager;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::int32_t n = 1; n <= pager.TotalStr; n += 7) sum += pager.PageByStrNum(n);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (pager.TotalStr / 7 + 1));
}
BENCHMARK(BM_PageByStrNum)->Unit(benchmark::kMillisecond);

}  // namespace
