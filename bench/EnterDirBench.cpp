// Walking into a large directory and back with the whole editor, offscreen: Enter on the
// line of a directory of 4096 files in its parent's listing, up to the directory's own
// listing written, shown and drawn; then Esc back to the parent's listing, the
// directory's listing stripped on the way out. Compared with `ls -l` of the same
// directory by bench/compare.
//
// The tree is made once in $YVE_BENCH_DIR (default /tmp) as yve-bench-enter/files/.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchSupport.h"
#include "diagnostics/UMon.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "navigation/UDir.h"
#include "navigation/UFiler.h"
#include "platform/Files.h"
#include "text/UPager.h"

namespace {

void RunCommand(yve::TCmd c) {
    yve::Ed->Mon->PutCommand(c);
    yve::Ed->RunQueue();
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_EnterDirAndBack(benchmark::State& state) {
    const std::string parent = yve::bench::BenchRoot() + "/yve-bench-enter/";
    const std::string dir = parent + "files/";
    yve::bench::MakeFilesDir(dir, yve::kMaxDirEntries);
    yve::bench::TEditor editor;
    yve::Ed->OpenFile(parent + yve::kMicrosDir, 1);
    // The caret onto the line that links the directory's listing.
    const std::string link = yve::WinName(dir) + yve::kMicrosDir;
    std::int32_t line = 0;
    for (std::int32_t i = 1; i <= yve::Ed->Pager->TotalStr && line == 0; ++i) {
        yve::Ed->Caret->SetPos(i, 1);
        const std::string text = yve::Ed->CaretLineText();
        if (text.size() >= link.size() && text.compare(text.size() - link.size(), link.size(), link) == 0) line = i;
    }
    if (line == 0) {
        state.SkipWithError("no listing line links the directory");
        return;
    }
    const int boxes = editor.Sink.Boxes;
    double enter = 0, esc = 0;
    std::int32_t lines = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        RunCommand(yve::TCmd::Enter);
        enter += Seconds(t0);
        lines = yve::Ed->Pager->TotalStr;
        const auto t1 = std::chrono::steady_clock::now();
        RunCommand(yve::TCmd::Back);
        esc += Seconds(t1);
    }
    if (yve::Ed->Caret->Line != line) state.SkipWithError("Esc did not come back to the directory's line");
    const double n = double(state.iterations());
    state.counters["enter_ms"] = enter / n * 1000;
    state.counters["esc_ms"] = esc / n * 1000;
    state.counters["lines"] = double(lines);
    state.counters["boxes"] = double(editor.Sink.Boxes - boxes);
}
BENCHMARK(BM_EnterDirAndBack)->Unit(benchmark::kMillisecond);

}  // namespace
