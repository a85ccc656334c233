// Measuring the width of a long line of Russian bytes through the canvas: one table
// load per byte, in a proportional and in a monospaced font.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "BenchSupport.h"
#include "platform/Canvas.h"

namespace {

using yve::bench::NeedGuiApp;

// 1 MiB of Windows-1251 letters, blanks, digits and punctuation, no line end.
const std::string& MixedLine() {
    static const std::string line = [] {
        std::mt19937 rnd(866);
        std::string s(1 << 20, ' ');
        for (char& c : s) {
            const unsigned r = rnd() % 100;
            c = r < 15 ? ' ' : r < 85 ? char(0xC0 + rnd() % 64) : r < 90 ? char(0xA8 + (rnd() % 2) * 16)
                                                                         : char('!' + rnd() % 90);
        }
        return s;
    }();
    return line;
}

void BM_TextWidth(benchmark::State& state, const char* fontName) {
    NeedGuiApp();
    yve::TBitmap bitmap(1, 1);
    bitmap.Canvas.Font.SetName(fontName);
    bitmap.Canvas.Font.SetSize(10);
    bitmap.Canvas.Font.SetCharset(yve::RUSSIAN_CHARSET);
    const std::string& line = MixedLine();
    for (auto _ : state) benchmark::DoNotOptimize(bitmap.Canvas.TextWidth(line));
    state.SetBytesProcessed(state.iterations() * std::int64_t(line.size()));
}

}  // namespace

BENCHMARK_CAPTURE(BM_TextWidth, TimesNewRoman, "Times New Roman")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextWidth, Courier, "Courier")->Unit(benchmark::kMicrosecond);

namespace {

// A page of 40 lines of 70 characters drawn one character at a time, as pages are drawn.
void BM_DrawPageByChars(benchmark::State& state) {
    NeedGuiApp();
    yve::TBitmap page(700, 700);
    page.Canvas.Font.SetName("Courier");
    page.Canvas.Font.SetSize(10);
    page.Canvas.Font.SetCharset(yve::RUSSIAN_CHARSET);
    page.Canvas.Brush.Style = yve::TBrushStyle::Clear;
    const std::string& line = MixedLine();
    for (auto _ : state) {
        std::size_t k = 0;
        for (int row = 0; row < 40; ++row) {
            int x = 0;
            for (int col = 0; col < 70; ++col, ++k) {
                const std::string_view one(&line[k], 1);
                page.Canvas.TextOut(x, row * 16, one);
                x += page.Canvas.TextWidth(one);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 40 * 70);
}

}  // namespace

BENCHMARK(BM_DrawPageByChars)->Unit(benchmark::kMillisecond);
