// Showing a large Russian text with the whole editor, offscreen: the real forms and the
// real start-up procedure in a working directory of their own, then Ed->OpenFile on a
// generated 1 GiB DOS-866 text, up to the first page drawn on the window surface. Each
// iteration opens the file anew (mapping, code-page sample, cutting into pages, the
// pages on screen drawn).
//
// Reported beside the time: `wc -l` on the same file, timed by the benchmark itself in
// the same run (median of five), the ratio of the two, and the anonymous memory the
// process holds after the last open (RssAnon of /proc/self/status) as a share of the
// file size, whole and as the growth since before the first editor of the run was made.
// The mapped text itself is file-backed memory and is not counted.
//
// The text is generated once a run into a fresh directory under $YVE_BENCH_DIR (default
// /tmp) and removed when the program ends: Russian words of 1 to 12 letters in DOS-866,
// lines of 20 to 120 characters, CR LF ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"
#include "app/UMain.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "editor/UFramer.h"
#include "navigation/USearch.h"
#include "platform/AnsiText.h"
#include "text/ChrTabs.h"
#include "platform/Messages.h"
#include "text/UPager.h"

extern char** environ;

namespace {

// 1 GiB; YVE_BENCH_SHOW_MIB sets another size (in MiB) for profiling runs.
std::int64_t TextSize() {
    const char* mib = std::getenv("YVE_BENCH_SHOW_MIB");
    const std::int64_t n = mib && *mib ? std::atoll(mib) : 0;
    return (n > 0 ? n : 1024) << 20;
}

std::string BenchDir() {
    const char* dir = std::getenv("YVE_BENCH_DIR");
    return dir && *dir ? dir : "/tmp";
}

// The directory the text is generated into, removed with it when the program ends.
struct TTextDir {
    std::string Path;
    TTextDir() {
        std::string tmpl = BenchDir() + "/yve-bench-show-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        Path = tmpl;
    }
    ~TTextDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
};

// Generates a text once a run, a megabyte at a time, so the generator holds no copy:
// Russian words of 1 to 12 letters in DOS-866, lines of minLine to maxLine characters
// with CR LF ends, or one line without an end when maxLine is 0.
std::string GeneratedText(const std::string& base, std::int64_t textSize, int minLine, int maxLine) {
    static TTextDir dir;
    const std::string name = dir.Path + "/" + base;
    struct stat st;
    if (::stat(name.c_str(), &st) == 0 && st.st_size == textSize) return name;
    std::mt19937 rnd(866);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    std::string chunk, line;
    std::int64_t written = 0;
    const auto nextWant = [&] { return maxLine == 0 ? INT32_MAX : minLine + int(rnd() % unsigned(maxLine - minLine + 1)); };
    int want = nextWant();
    bool sentenceStart = true;
    while (written < textSize) {
        chunk.clear();
        while (chunk.size() < (1u << 20)) {
            const int len = 1 + int(rnd() % 12);
            std::string word;
            for (int i = 0; i < len; ++i) {
                const unsigned k = rnd() % 32;  // а..п are 0xA0..0xAF, р..я 0xE0..0xEF
                word += char(k < 16 ? 0xA0 + k : 0xE0 + k - 16);
            }
            if (sentenceStart) word[0] = char(static_cast<unsigned char>(word[0]) < 0xB0
                                                  ? static_cast<unsigned char>(word[0]) - 0x20
                                                  : static_cast<unsigned char>(word[0]) - 0x50);
            sentenceStart = rnd() % 15 == 0;
            if (sentenceStart) word += '.';
            if (maxLine == 0) {  // one endless line
                chunk += word;
                chunk += ' ';
                continue;
            }
            if (!line.empty()) line += ' ';
            line += word;
            if (int(line.size()) >= want) {
                line.resize(std::size_t(std::min<int>(int(line.size()), maxLine)));
                if (line.back() == ' ') line.back() = '.';
                chunk += line;
                chunk += "\r\n";
                line.clear();
                want = nextWant();
            }
        }
        const std::int64_t n = std::min<std::int64_t>(std::int64_t(chunk.size()), textSize - written);
        out.write(chunk.data(), n);
        written += n;
    }
    out.close();
    if (!out) std::abort();
    // A file at rest, as a user opens it: not one whose gigabyte is still being written
    // back to disk while it is measured.
    ::sync();
    return name;
}

std::string RussianText() { return GeneratedText("russian-866.txt", TextSize(), 20, 120); }

// The text the ShowFile benchmarks open: $YVE_BENCH_FILE when it names one, so that
// anyone can measure their own texts; else the generated one of the given lines.
std::string ShownText(int minLine = 20, int maxLine = 120) {
    const char* own = std::getenv("YVE_BENCH_FILE");
    if (own && *own) return own;
    if (minLine == 20 && maxLine == 120) return RussianText();
    return GeneratedText("short-lines-" + std::to_string(minLine) + "-" + std::to_string(maxLine) + ".txt",
                         TextSize(), minLine, maxLine);
}

std::int64_t FileSize(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) std::abort();
    return st.st_size;
}

// Kilobytes of anonymous memory the process holds.
std::int64_t RssAnonKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "RssAnon:") {
            std::int64_t kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

struct TTimes {
    double Wall = 0;
    double Cpu = 0;  // user + system
};

double CpuSeconds(const rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The times of a command, output thrown away; exit codes above `okUpTo` abort.
TTimes CommandTimes(std::vector<std::string> args, int okUpTo = 0) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto t1 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > okUpTo) std::abort();
    return {std::chrono::duration<double>(t1 - t0).count(), CpuSeconds(usage)};
}

TTimes WcTimes(const std::string& file) { return CommandTimes({"wc", "-l", file}); }

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ShellQuoted(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// What a user would do instead of opening the text and going to its end: `vim -u NONE`
// (in Ex mode, so without a terminal) going to the last line and quitting, and `less +G`
// in a pseudo-terminal of script(1), quit by a "q" once it has shown the end. Once each,
// when the programs are there; -1 when not.
double VimSeconds(const std::string& file) {
    if (!OnPath("vim")) return -1;
    return CommandTimes({"vim", "-u", "NONE", "-N", "-n", "-es", "-c", "normal! G", "-c", "qa!", file}).Wall;
}
double LessSeconds(const std::string& file) {
    if (!OnPath("less") || !OnPath("script")) return -1;
    const std::string less = "less -f +G " + ShellQuoted(file);
    return CommandTimes({"sh", "-c", "printf q | script -qec " + ShellQuoted(less) + " /dev/null"}).Wall;
}

// Medians of five runs after one to warm up.
template <class TRun>
TTimes MedianTimes(const TRun& run) {
    std::vector<double> wall, cpu;
    run();
    for (int i = 0; i < 5; ++i) {
        const TTimes t = run();
        wall.push_back(t.Wall);
        cpu.push_back(t.Cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[2], cpu[2]};
}

TTimes MedianWcTimes(const std::string& file) {
    return MedianTimes([&] { return WcTimes(file); });
}

double ThreadCpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

using yve::bench::TEditor;

// A command through the queue, as a key would send it.
void RunCommand(yve::TCmd c) {
    yve::Ed->Mon->PutCommand(c);
    yve::Ed->RunQueue();
}

void ShowFile(benchmark::State& state, const std::string& file) {
    // Before the first editor of the run: later repetitions find the heap of the earlier
    // ones already grown.
    static const std::int64_t before = RssAnonKb();
    TEditor editor;
    const int boxes = editor.Sink.Boxes;
    const std::int64_t textSize = FileSize(file);
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuSeconds();
        yve::Ed->OpenFile(file, 1);
        cpu += ThreadCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const std::int64_t after = RssAnonKb();
    const double shown = double(yve::Ed->Pager->ActivePage);
    // Then to the last line, as Ctrl+PgDn does: the first page of the text was all that
    // opening it drew.
    const auto e0 = std::chrono::steady_clock::now();
    RunCommand(yve::TCmd::TextEnd);
    const double toEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - e0).count();
    const TTimes wc = MedianWcTimes(file);
    const double n = double(state.iterations());
    state.SetBytesProcessed(state.iterations() * textSize);
    state.counters["MiB"] = double(textSize) / (1 << 20);
    state.counters["lines"] = double(yve::Ed->Pager->TotalStr);
    state.counters["pages"] = double(yve::Ed->Pager->Count());
    state.counters["shown"] = shown;
    state.counters["boxes"] = double(editor.Sink.Boxes - boxes);
    state.counters["wc_ms"] = wc.Wall * 1000;
    state.counters["wc_cpu_ms"] = wc.Cpu * 1000;
    state.counters["x_wc"] = wall / n / wc.Wall;
    state.counters["x_wc_cpu"] = cpu / n / wc.Cpu;
    state.counters["end_ms"] = toEnd * 1000;
    if (std::getenv("YVE_BENCH_EDITORS")) {
        // Opening and going to the end, beside vim and less doing the same.
        const double vim = VimSeconds(file), less = LessSeconds(file);
        state.counters["vim_ms"] = vim * 1000;
        state.counters["less_ms"] = less * 1000;
        if (vim > 0) state.counters["x_vim"] = (wall / n + toEnd) / vim;
        if (less > 0) state.counters["x_less"] = (wall / n + toEnd) / less;
    }
    state.counters["anon_MiB"] = double(after) / 1024;
    state.counters["anon_pct"] = 100.0 * double(after) * 1024 / double(textSize);
    state.counters["growth_pct"] = 100.0 * double(after - before) * 1024 / double(textSize);
}

void BM_ShowFile(benchmark::State& state) { ShowFile(state, ShownText()); }
BENCHMARK(BM_ShowFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same with lines of 10 to 40 characters: twice as many lines and pages a byte.
void BM_ShowFileShortLines(benchmark::State& state) { ShowFile(state, ShownText(10, 40)); }
BENCHMARK(BM_ShowFileShortLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

namespace {

// Moving through the shown 1 GiB text: one caret step down near its end (the page of the
// line looked up, the cell found, the frame scrolled when needed), and one page down with
// the pages on screen drawn anew. Both go through the command queue as a key would.
void BM_CaretStepDownAtEnd(benchmark::State& state) {
    const std::string file = RussianText();
    TEditor editor;
    yve::Ed->OpenFile(file, 1);
    const std::int32_t total = yve::Ed->Pager->TotalStr;
    const std::int32_t from = std::max(1, total - 2000);
    yve::Ed->Caret->SetPos(from, 1);
    for (auto _ : state) {
        if (yve::Ed->Caret->Line >= total) {
            state.PauseTiming();
            yve::Ed->Caret->SetPos(from, 1);
            state.ResumeTiming();
        }
        RunCommand(yve::TCmd::Down);
    }
    state.counters["line"] = double(yve::Ed->Caret->Line);
    state.counters["boxes"] = double(editor.Sink.Boxes);
}
BENCHMARK(BM_CaretStepDownAtEnd)->Unit(benchmark::kMicrosecond);

void BM_PageDown(benchmark::State& state) {
    const std::string file = RussianText();
    TEditor editor;
    yve::Ed->OpenFile(file, 1);
    const std::int32_t total = yve::Ed->Pager->TotalStr;
    const std::int32_t from = std::max(1, total / 2);
    yve::Ed->Caret->SetPos(from, 1);
    const std::int32_t pages = yve::Ed->Pager->Count();
    for (auto _ : state) {
        if (yve::Ed->Caret->Page >= pages - 1) {
            state.PauseTiming();
            yve::Ed->Caret->SetPos(from, 1);
            state.ResumeTiming();
        }
        RunCommand(yve::TCmd::PageDown);
    }
    state.counters["page"] = double(yve::Ed->Caret->Page);
    state.counters["boxes"] = double(editor.Sink.Boxes);
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Find next of a pattern that is not in the shown 1 GiB text, from its first line: the
// whole text is searched and the caret stays. Range 0: case matters; 1: it does not.
// Beside it, in the same run, `LC_ALL=C grep -c -F` of the same bytes on the same file.
// The pattern's first and last letters are common in the text, so the quick test of two
// bytes lets many places through to the full comparison; "ё" never occurs.
void BM_FindNextAbsent(benchmark::State& state) {
    const bool caseMatters = state.range(0) == 0;
    const std::string file = RussianText();
    TEditor editor;
    yve::Ed->OpenFile(file, 1);
    yve::Ed->Caret->SetPos(1, 1);
    const std::string pattern = yve::Utf8ToWin("пора ёлка");
    yve::Ed->Mon->PutParam(pattern);
    yve::Ed->Mon->PutCommand(yve::TCmd::SearchPattern);
    yve::Ed->Mon->PutParam(caseMatters ? "/" : "=");
    yve::Ed->Mon->PutCommand(yve::TCmd::SearchFlags);
    yve::Ed->RunQueue();
    const int boxes = editor.Sink.Boxes;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuSeconds();
        RunCommand(yve::TCmd::SearchNext);
        cpu += ThreadCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (yve::Ed->Caret->Line != 1) std::abort();
    ::setenv("LC_ALL", "C", 1);
    const TTimes grep =
        MedianTimes([&] { return CommandTimes({"grep", "-c", "-F", yve::WinToDosStr(pattern), file}, 1); });
    state.SetBytesProcessed(state.iterations() * TextSize());
    state.counters["grep_ms"] = grep.Wall * 1000;
    state.counters["grep_cpu_ms"] = grep.Cpu * 1000;
    state.counters["x_grep"] = wall / double(state.iterations()) / grep.Wall;
    state.counters["x_grep_cpu"] = cpu / double(state.iterations()) / grep.Cpu;
    state.counters["boxes"] = double(editor.Sink.Boxes - boxes);
}
BENCHMARK(BM_FindNextAbsent)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The file search over a file of a million hits (one on every line, 30 MB): time, the
// hits kept and counted, and the memory the process grew to (run it alone for the peak:
// the resident size of a process only ever grows).
void BM_SearchFileMillionHits(benchmark::State& state) {
    static TTextDir textDir;
    const std::string& dir = textDir.Path;
    const std::string hits = dir + "/hits.txt";
    {
        std::ofstream out(hits, std::ios::binary | std::ios::trunc);
        for (int i = 1; i <= 1000000; ++i) out << "line " << i << " needle at the end\r\n";
    }
    const std::string list = dir + "/list.txt";
    { std::ofstream(list, std::ios::binary | std::ios::trunc) << "hits.txt\r\n"; }
    TEditor editor;
    yve::Ed->OpenFile(list, 1);
    yve::Ed->Caret->SetPos(1, 1);
    yve::Ed->Mon->PutParam("needle");
    yve::Ed->Mon->PutCommand(yve::TCmd::SearchPattern);
    yve::Ed->RunQueue();
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const std::int64_t anonBefore = RssAnonKb();
    for (auto _ : state) RunCommand(yve::TCmd::SearchFile);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    const auto& results = *yve::Ed->Seeker->Results;
    state.counters["kept"] = double(results.back()->Hits.size());
    state.counters["more"] = double(results.back()->More);
    state.counters["peak_MiB"] = double(after.ru_maxrss) / 1024;
    state.counters["peak_growth_MiB"] = double(after.ru_maxrss - before.ru_maxrss) / 1024;
    state.counters["anon_growth_MiB"] = double(RssAnonKb() - anonBefore) / 1024;
}
BENCHMARK(BM_SearchFileMillionHits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Search in files over a tree of 10 000 files of about 10 KB (100 directories of 100
// files, 100 MB; "needle" on every 50th line) named on one line of a text; beside it, in
// the same run, `LC_ALL=C grep -r -c -F` of the same pattern over the same tree. Both read
// the tree from the page cache.
void BM_SearchFilesTree(benchmark::State& state) {
    static TTextDir textDir;
    const std::string tree = textDir.Path + "/tree";
    std::int64_t bytes = 0;
    for (int d = 0; d < 100; ++d) {
        const std::string dir = tree + "/d" + std::to_string(d);
        std::filesystem::create_directories(dir);
        for (int f = 0; f < 100; ++f) {
            std::ofstream out(dir + "/f" + std::to_string(f) + ".txt", std::ios::binary | std::ios::trunc);
            for (int i = 1; i <= 200; ++i) {
                const std::string line = "line " + std::to_string(i) + (i % 50 == 0 ? " needle" : " of some words") +
                                         " in a file of the tree\r\n";
                out << line;
                bytes += std::int64_t(line.size());
            }
        }
    }
    const std::string list = textDir.Path + "/list.txt";
    { std::ofstream(list, std::ios::binary | std::ios::trunc) << tree << "\r\n"; }
    TEditor editor;
    const int boxes = editor.Sink.Boxes;
    yve::Ed->OpenFile(list, 1);
    yve::Ed->Mon->PutParam("needle");
    yve::Ed->Mon->PutCommand(yve::TCmd::SearchPattern);
    yve::Ed->RunQueue();
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        yve::Ed->OpenFile(list, 1);
        yve::Ed->Caret->SetPos(1, 1);
        yve::Ed->Seeker->Results.reset();  // what the last search found, alone
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuSeconds();
        RunCommand(yve::TCmd::SearchFiles);
        cpu += ThreadCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    ::setenv("LC_ALL", "C", 1);
    const TTimes grep = MedianTimes([&] { return CommandTimes({"grep", "-r", "-c", "-F", "needle", tree}, 1); });
    std::int64_t hits = 0;
    for (const auto& f : *yve::Ed->Seeker->Results) hits += std::int64_t(f->Hits.size());
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["files_with_hits"] = double(yve::Ed->Seeker->Results->size());
    state.counters["hits"] = double(hits);
    state.counters["grep_ms"] = grep.Wall * 1000;
    state.counters["grep_cpu_ms"] = grep.Cpu * 1000;
    state.counters["x_grep"] = wall / double(state.iterations()) / grep.Wall;
    state.counters["x_grep_cpu"] = cpu / double(state.iterations()) / grep.Cpu;
    state.counters["peak_MiB"] = double(after.ru_maxrss) / 1024;
    state.counters["boxes"] = double(editor.Sink.Boxes - boxes);
}
BENCHMARK(BM_SearchFilesTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Saving the edited 1 GiB text: one line changed in the middle, then SaveText writes the
// whole text into a new file and puts it in place, keeping the old one as the backup.
// Beside it, in the same run: `cp` of the same file, and `cp` followed by `sync` of the
// copy (the save itself flushes its copy to the disk before it renames). The anonymous
// memory is sampled while the save runs: the text is written from the mapping, so it
// must not grow with the text.
void BM_SaveEditedText(benchmark::State& state) {
    const std::string file = RussianText();
    TEditor editor;
    const std::string work = editor.WorkDir + "/edited.txt";
    const std::string copy = editor.WorkDir + "/copy.txt";
    double wall = 0, cpWall = 0, cpSyncWall = 0;
    std::int64_t anonBefore = 0, anonPeak = 0;
    int saveBoxes = 0;  // messages shown by the saves: none expected
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(copy);
        cpWall += CommandTimes({"cp", file, copy}).Wall;
        std::filesystem::remove(copy);
        const auto s0 = std::chrono::steady_clock::now();
        CommandTimes({"cp", file, copy});
        CommandTimes({"sync", copy});
        cpSyncWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
        std::filesystem::remove(copy);
        for (const auto& e : std::filesystem::directory_iterator(editor.WorkDir))
            if (e.path().filename().string().rfind("edited.txt", 0) == 0) std::filesystem::remove(e.path());
        CommandTimes({"cp", file, work});
        ::sync();
        yve::Ed->OpenFile(work, 1);
        RunCommand(yve::TCmd::AllowEdit);
        yve::Ed->Caret->SetPos(yve::Ed->Pager->TotalStr / 2, 3);
        yve::Ed->Mon->PutChar('#');
        yve::Ed->RunQueue();
        anonBefore = RssAnonKb();
        std::atomic<bool> saving{true};
        std::atomic<std::int64_t> peak{anonBefore};
        std::thread sampler([&] {
            while (saving) {
                peak = std::max<std::int64_t>(peak, RssAnonKb());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const int boxesBefore = editor.Sink.Boxes;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = yve::Ed->SaveText();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        saving = false;
        sampler.join();
        anonPeak = std::max<std::int64_t>(anonPeak, peak);
        saveBoxes += editor.Sink.Boxes - boxesBefore;
        // The generated text ends inside a line, which is written back with its CR LF.
        if (!ok || std::filesystem::file_size(work) != std::filesystem::file_size(file) + 2) std::abort();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.SetBytesProcessed(state.iterations() * TextSize());
    state.counters["cp_ms"] = cpWall / n * 1000;
    state.counters["cp_sync_ms"] = cpSyncWall / n * 1000;
    state.counters["x_cp"] = wall / cpWall;
    state.counters["x_cp_sync"] = wall / cpSyncWall;
    state.counters["anon_growth_MiB"] = double(anonPeak - anonBefore) / 1024;
    state.counters["save_boxes"] = double(saveBoxes);
}
BENCHMARK(BM_SaveEditedText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

namespace {

// Texts without line ends, each opened, its first page drawn, End to the end of its
// first line and Home back: one line of 100 MiB of Russian words, 50 MiB of random
// bytes, 100 MiB of zero bytes. Reported: the anonymous memory the process holds after
// that, whole and as the growth since before the editor was made; the picture and what
// is kept of the line are bounded by the window, not the line.
std::string LongLineFile(int kind) {
    static TTextDir dir;
    if (kind == 0) return GeneratedText("one-line.txt", std::int64_t(100) << 20, 0, 0);
    const std::string name = dir.Path + (kind == 1 ? "/random.bin" : "/zeros.bin");
    const std::int64_t size = std::int64_t(kind == 1 ? 50 : 100) << 20;
    struct stat st;
    if (::stat(name.c_str(), &st) == 0 && st.st_size == size) return name;
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    std::mt19937_64 rnd(15);
    std::string chunk(1 << 20, '\0');
    for (std::int64_t written = 0; written < size; written += std::int64_t(chunk.size())) {
        if (kind == 1)
            for (char& c : chunk) c = char(rnd());
        out.write(chunk.data(), std::streamsize(chunk.size()));
    }
    out.close();
    if (!out) std::abort();
    return name;
}

void BM_LongLine(benchmark::State& state) {
    const std::string file = LongLineFile(int(state.range(0)));
    const std::int64_t before = RssAnonKb();
    TEditor editor;
    std::int64_t peak = 0;
    std::int32_t end = 0;
    for (auto _ : state) {
        yve::Ed->OpenFile(file, 1);
        peak = std::max(peak, RssAnonKb());
        RunCommand(yve::TCmd::End);
        end = yve::Ed->Caret->Column;
        peak = std::max(peak, RssAnonKb());
        RunCommand(yve::TCmd::Home);
    }
    const std::int64_t after = RssAnonKb();
    state.counters["MiB"] = double(FileSize(file)) / (1 << 20);
    state.counters["end_column"] = double(end);
    state.counters["home_column"] = double(yve::Ed->Caret->Column);
    state.counters["lines"] = double(yve::Ed->Pager->TotalStr);
    state.counters["boxes"] = double(editor.Sink.Boxes);
    state.counters["anon_MiB"] = double(std::max(peak, after)) / 1024;
    state.counters["growth_MiB"] = double(std::max(peak, after) - before) / 1024;
}
BENCHMARK(BM_LongLine)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"kind"})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Caret steps in the middle of the 100 MiB line: Right and Left one column, and a click
// at the middle of the window (as the left button does: the position under the point,
// then a jump there), alternating with a click a quarter further on.
void LongLineCaret(benchmark::State& state, int what) {
    const std::string file = LongLineFile(0);
    TEditor editor;
    yve::Ed->OpenFile(file, 1);
    yve::TCaret& caret = *yve::Ed->Caret;
    caret.GoColumn(50'000'000);
    const std::int32_t frame = yve::Ed->Framer->FrameSize().X;
    const std::int32_t y = (caret.Rect.Top + caret.Rect.Bottom) / 2;
    int i = 0;
    for (auto _ : state) {
        if (what == 0) {
            RunCommand(yve::TCmd::Right);
        } else if (what == 1) {
            RunCommand(yve::TCmd::Left);
        } else {
            std::int32_t line = 0, column = 0;
            if (!caret.PointToPos({++i % 2 ? frame / 2 : frame * 3 / 4, y}, line, column)) std::abort();
            yve::Ed->Mon->PutParam(std::to_string(line) + " " + std::to_string(column));
            RunCommand(yve::TCmd::Jump);
        }
    }
    state.counters["column"] = double(caret.Column);
    state.counters["boxes"] = double(editor.Sink.Boxes);
}
void BM_LongLineRight(benchmark::State& state) { LongLineCaret(state, 0); }
void BM_LongLineLeft(benchmark::State& state) { LongLineCaret(state, 1); }
void BM_LongLineClick(benchmark::State& state) { LongLineCaret(state, 2); }
BENCHMARK(BM_LongLineRight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongLineLeft)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongLineClick)->Unit(benchmark::kMicrosecond);

}  // namespace
