// Saving and loading the registry tables at two sizes, 10,000 files with 20,000 visits and
// 100,000 with 200,000, so the ratio of the times shows how they grow (near 10: in step
// with the records). The tables go to $YVE_BENCH_DIR (default /tmp) /yve-bench-registry.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "config/USaver.h"
#include "navigation/UFiler.h"
#include "platform/Messages.h"

namespace {

class TQuietSink final : public yve::TMessageSink {
public:
    void ShowBox(const std::string&, const std::string&) override {}
    [[noreturn]] void Stop(int) override { std::abort(); }
};

void UseBenchDir() {
    static TQuietSink sink;
    yve::SetMessageSink(&sink);
    const char* dir = std::getenv("YVE_BENCH_DIR");
    const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/yve-bench-registry/";
    ::mkdir(path.c_str(), 0755);
    yve::Saver.MainDir = path;
}

// A registry like one of years of use: files in a few hundred directories, two visits a
// file, each visit entered from an earlier one.
void Fill(yve::TFiler& filer, int files) {
    for (int i = 1; i <= files; ++i) {
        auto f = std::make_unique<yve::TVFSFileRec>();
        f->IDFile = static_cast<std::uint32_t>(i);
        f->Path = "/home/user/texts/d" + std::to_string(i % 300) + "/";
        f->Name = "file" + std::to_string(i) + ".txt";
        f->Size = static_cast<std::uint64_t>(i) * 37;
        f->TimeFile = 0x5A8C4A21u;
        f->TimeEnter = 9'000'000'000ull + static_cast<std::uint64_t>(i) * 100;
        f->TimeEsc = f->TimeEnter + 50;
        f->TimeOnAir = static_cast<std::uint64_t>(i % 5000) * 13;
        f->Count = static_cast<std::uint32_t>(i % 40);
        f->IStack = 2 * i;
        filer.AddFile(std::move(f));
    }
    for (int i = 1; i <= 2 * files; ++i) {
        auto s = std::make_unique<yve::TVFSStackRec>();
        s->IDStack = static_cast<std::uint32_t>(i);
        s->IFile = (i + 1) / 2;
        s->IDFile = static_cast<std::uint32_t>(s->IFile);
        s->LastPos = {i % 3000, 5, i % 60 + 1, 2, {0, 0}, {1024, 768}};
        const int parent = i > 1 ? i / 2 : 0;
        s->IParent = parent;
        s->Parent.IDStack = static_cast<std::uint32_t>(parent);
        s->Parent.IDFile = static_cast<std::uint32_t>((parent + 1) / 2);
        s->TimeCreate = 9'000'000'000ull + static_cast<std::uint64_t>(i) * 50;
        s->TimeEnter = s->TimeCreate;
        s->TimeEsc = s->TimeCreate + 10;
        s->CountEnter = 2;
        filer.AddStack(std::move(s));
    }
}

void BM_RegistrySave(benchmark::State& state) {
    UseBenchDir();
    yve::TFiler filer;
    Fill(filer, static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!filer.Save()) state.SkipWithError("tables not written");
    state.counters["records"] = static_cast<double>(filer.FileCount() + filer.StackCount());
}
BENCHMARK(BM_RegistrySave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RegistryLoad(benchmark::State& state) {
    UseBenchDir();
    {
        yve::TFiler filer;
        Fill(filer, static_cast<int>(state.range(0)));
        if (!filer.Save()) state.SkipWithError("tables not written");
    }
    for (auto _ : state) {
        yve::TFiler filer;
        filer.Load();
        if (filer.StackCount() != 2 * state.range(0)) state.SkipWithError("tables not read whole");
    }
}
BENCHMARK(BM_RegistryLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
