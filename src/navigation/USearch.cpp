#include "navigation/USearch.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "navigation/UDir.h"
#include "platform/AnsiText.h"
#include "platform/DirSearch.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "text/UCoder.h"
#include "text/UPager.h"
#include "text/UTxtShop.h"
#include "text/YVFile.h"
#include "util/StrUtil.h"

namespace yve {

// ---------------------------------------------------------------------------------------
// The byte search

namespace {

using uchar = unsigned char;

#if defined(__SSE2__)
// Bit j set: q[j] is one of the K bytes in v, for the 32 bytes from q.
template <int K>
inline std::uint32_t ProbeMask(const uchar* q, const __m128i* v) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16));
    __m128i ea = _mm_cmpeq_epi8(a, v[0]), eb = _mm_cmpeq_epi8(b, v[0]);
    for (int k = 1; k < K; ++k) {
        ea = _mm_or_si128(ea, _mm_cmpeq_epi8(a, v[k]));
        eb = _mm_or_si128(eb, _mm_cmpeq_epi8(b, v[k]));
    }
    return std::uint32_t(unsigned(_mm_movemask_epi8(ea))) | std::uint32_t(unsigned(_mm_movemask_epi8(eb))) << 16;
}

// The candidate starts s..s+31 at which both probes hold one of their bytes.
template <int K>
struct TProbe {
    __m128i V1[K], V2[K];
    std::size_t I1, I2;
    TProbe(const std::array<std::uint8_t, 4>& v1, const std::array<std::uint8_t, 4>& v2, std::size_t i1,
           std::size_t i2)
        : I1(i1), I2(i2) {
        for (int k = 0; k < K; ++k) {
            V1[k] = _mm_set1_epi8(char(v1[std::size_t(k)]));
            V2[k] = _mm_set1_epi8(char(v2[std::size_t(k)]));
        }
    }
    std::uint32_t Mask(const uchar* s) const { return ProbeMask<K>(s + I1, V1) & ProbeMask<K>(s + I2, V2); }
};

template <int K, class TMatch>
const uchar* ForwardSimd(const uchar* b, std::size_t len, std::size_t n, const TProbe<K>& pr, const TMatch& match,
                         std::size_t& done) {
    // Starts 0..len - n are possible; a block of 32 starts reads up to I2 + 31 past its start.
    std::size_t i = 0;
    while (i + pr.I2 + 32 <= len) {
        for (std::uint32_t m = pr.Mask(b + i); m; m &= m - 1) {
            const std::size_t s = i + std::size_t(std::countr_zero(m));
            if (s + n <= len && match(b + s)) return b + s;
        }
        i += 32;
    }
    done = i;
    return nullptr;
}

template <int K, class TMatch>
const uchar* BackwardSimd(const uchar* b, std::size_t len, std::size_t n, const TProbe<K>& pr, const TMatch& match,
                          std::size_t& rest) {
    // Starts below `top` are still to be tried, from the highest down.
    std::size_t top = len - n + 1;
    while (top >= 32) {
        const std::size_t q = top - 32;
        for (std::uint32_t m = pr.Mask(b + q); m;) {
            const int j = 31 - std::countl_zero(m);
            if (match(b + q + std::size_t(j))) return b + q + std::size_t(j);
            m &= ~(std::uint32_t(1) << j);
        }
        top = q;
    }
    rest = top;
    return nullptr;
}
#endif

}  // namespace

TFinder::TFinder(std::string pattern, const TByteTable* fold) : pat_(std::move(pattern)), fold_(fold) {
    const std::size_t n = pat_.size();
    if (n == 0) return;
    // The text bytes that can stand at each place of the pattern.
    const auto variants = [&](std::size_t i, std::array<std::uint8_t, 4>& v) {
        const uchar want = uchar(pat_[i]);
        if (!fold_) {
            v.fill(want);
            return 1;
        }
        int count = 0;
        for (int c = 0; c < 256; ++c)
            if ((*fold_)[std::size_t(c)] == want) {
                if (count < 4) v[std::size_t(count)] = std::uint8_t(c);
                ++count;
            }
        return count;
    };
    std::array<std::uint8_t, 4> v{};
    std::vector<int> counts(n);
    for (std::size_t i = 0; i < n; ++i) {
        counts[i] = variants(i, v);
        if (counts[i] == 0) never_ = true;
    }
    if (never_) return;
    // The probes: the first and the last place with few enough variants.
    std::size_t first = n, last = n;
    for (std::size_t i = 0; i < n; ++i)
        if (counts[i] <= 4) {
            if (first == n) first = i;
            last = i;
        }
    if (first == n) return;
    i1_ = first;
    i2_ = last;
    const int c1 = variants(i1_, v1_);
    const int c2 = variants(i2_, v2_);
    const int k = std::max(c1, c2);
    width_ = k == 1 ? 1 : k == 2 ? 2 : 4;
    // Unused slots repeat a real variant, so comparing them changes nothing.
    for (int j = c1; j < 4; ++j) v1_[std::size_t(j)] = v1_[0];
    for (int j = c2; j < 4; ++j) v2_[std::size_t(j)] = v2_[0];
    probed_ = true;
}

bool TFinder::Matches(const uchar* s) const {
    const std::size_t n = pat_.size();
    if (!fold_) return std::memcmp(s, pat_.data(), n) == 0;
    const TByteTable& t = *fold_;
    for (std::size_t k = 0; k < n; ++k)
        if (t[s[k]] != uchar(pat_[k])) return false;
    return true;
}

const char* TFinder::Find(const char* bc, const char* ec) const {
    const std::size_t n = pat_.size();
    if (n == 0 || never_ || !bc || ec - bc < std::ptrdiff_t(n)) return nullptr;
    const uchar* b = reinterpret_cast<const uchar*>(bc);
    const std::size_t len = std::size_t(ec - bc);
    std::size_t i = 0;
#if defined(__SSE2__)
    if (probed_) {
        const auto match = [this](const uchar* s) { return Matches(s); };
        const uchar* hit = nullptr;
        switch (width_) {
        case 1: hit = ForwardSimd(b, len, n, TProbe<1>(v1_, v2_, i1_, i2_), match, i); break;
        case 2: hit = ForwardSimd(b, len, n, TProbe<2>(v1_, v2_, i1_, i2_), match, i); break;
        default: hit = ForwardSimd(b, len, n, TProbe<4>(v1_, v2_, i1_, i2_), match, i); break;
        }
        if (hit) return reinterpret_cast<const char*>(hit);
    }
#endif
    for (; i + n <= len; ++i)
        if (Matches(b + i)) return bc + i;
    return nullptr;
}

const char* TFinder::FindLast(const char* bc, const char* ec) const {
    const std::size_t n = pat_.size();
    if (n == 0 || never_ || !bc || ec - bc < std::ptrdiff_t(n)) return nullptr;
    const uchar* b = reinterpret_cast<const uchar*>(bc);
    const std::size_t len = std::size_t(ec - bc);
    std::size_t top = len - n + 1;  // starts below top are left to try
#if defined(__SSE2__)
    if (probed_) {
        const auto match = [this](const uchar* s) { return Matches(s); };
        const uchar* hit = nullptr;
        switch (width_) {
        case 1: hit = BackwardSimd(b, len, n, TProbe<1>(v1_, v2_, i1_, i2_), match, top); break;
        case 2: hit = BackwardSimd(b, len, n, TProbe<2>(v1_, v2_, i1_, i2_), match, top); break;
        default: hit = BackwardSimd(b, len, n, TProbe<4>(v1_, v2_, i1_, i2_), match, top); break;
        }
        if (hit) return reinterpret_cast<const char*>(hit);
    }
#endif
    while (top > 0) {
        --top;
        if (Matches(b + top)) return bc + top;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Lines of a page's bytes

namespace {

// A line of a closed page's bytes: its text from start to end (the line end excluded).
struct TLineSpan {
    std::int32_t Index = 0;  // line of the page, from 1
    const char* Start = nullptr;
    const char* End = nullptr;
};

TTxtBuf Cursor(const TPgOne& page) {
    TTxtBuf w;
    w.Data = page.Data;
    w.Len = page.Len;
    w.EolMode = page.EolMode;
    w.Reset();
    return w;
}

// Where line i (from 1) of a closed page starts; the page's end past its last line.
const char* LineStartOf(const TPgOne& page, std::int32_t i) {
    TTxtBuf w = Cursor(page);
    for (std::int32_t k = 1; k < i && !w.Eof(); ++k) w.NextLine();
    return w.Eof() ? page.Data + page.Len : w.Data + (w.Pos - 1);
}

// The line of a closed page that holds the byte at p.
TLineSpan LineHolding(const TPgOne& page, const char* p) {
    TTxtBuf w = Cursor(page);
    TLineSpan span;
    while (!w.Eof()) {
        const std::string_view line = w.NextLine();
        ++span.Index;
        span.Start = line.data();
        span.End = line.data() + line.size();
        const char* next = w.Eof() ? page.Data + page.Len : w.Data + (w.Pos - 1);
        if (p < next) break;
    }
    return span;
}

// The page among k..kEnd (consecutive, their bytes adjoining) that holds the byte at p.
std::int32_t PageHolding(const TPager& pager, std::int32_t k, std::int32_t kEnd, const char* p) {
    while (k < kEnd) {
        const std::int32_t mid = k + (kEnd - k + 1) / 2;
        if (pager.Page(mid)->Data <= p)
            k = mid;
        else
            kEnd = mid - 1;
    }
    return k;
}

// Whether page k + 1 is closed and its bytes follow page k's directly.
bool Adjoins(const TPager& pager, std::int32_t k, std::int32_t next) {
    const TPgOne* a = pager.Page(std::min(k, next));
    const TPgOne* b = pager.Page(std::max(k, next));
    return a && b && !b->Opened() && !a->Opened() && a->Data && b->Data && a->Data + a->Len == b->Data;
}

std::string LineText(TPager& pager, std::int32_t line) {
    TPgOne* page = pager.Page(pager.PageByStrNum(line));
    return page ? page->GetStr(line - page->FirstStr + 1) : std::string();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The engine

TSeeker::TSeeker(TSeekerHost* owner) : Owner(owner) {}

void TSeeker::SetFlags(const std::string& param) {
    if (param == "U")
        Up = true;
    else if (param == "D")
        Up = false;
    else if (param == "/")
        CaseSensitive = true;
    else if (param == "=")
        CaseSensitive = false;
    else
        return;
    if (FlagsChanged) FlagsChanged();
}

bool TSeeker::Prepare(TFinder& finder) const { return Prepare(finder, Owner->SeekCoder()); }

bool TSeeker::Prepare(TFinder& finder, const TCoder& coder, bool tell) const {
    if (Pattern.empty() || Pattern.find_first_of("\r\n") != std::string::npos) return false;
    std::string p = coder.StrToPage(Pattern);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const uchar w = uchar(Pattern[i]);
        // A character the page lacks comes out as a zero byte or a question mark.
        if (w >= 0x80 && (p[i] == 0 || (p[i] == '?' && w != '?'))) {
            if (tell)
                Warn("Такой строки в тексте быть не может: в кодировке "_w + (coder.Name.empty() ? "WIN" : coder.Name) +
                 " нет знака \""_w + std::string(1, char(w)) + "\" из строки поиска"_w);
            return false;
        }
    }
    if (!CaseSensitive) p = coder.UpCase(p);
    finder = TFinder(std::move(p), CaseSensitive ? nullptr : &coder.UpCaseTable());
    return true;
}

bool TSeeker::FindNext() {
    TFinder f;
    if (!Prepare(f)) return false;
    TPager& pager = Owner->SeekPager();
    if (pager.Count() == 0 || pager.TotalStr < 1) return false;
    const std::int32_t line = std::clamp(Owner->CaretLine(), 1, pager.TotalStr);
    const std::int32_t column = std::max(1, Owner->CaretColumn());
    // On the caret line, right of the caret: a hit at the caret itself is not found again.
    const std::string text = LineText(pager, line);
    if (std::size_t(column) < text.size()) {
        const char* from = text.data() + column;
        if (const char* hit = f.Find(from, text.data() + text.size())) {
            Owner->SeekCaretTo(line, column + std::int32_t(hit - from) + 1);
            return true;
        }
    }
    return Up ? SearchUp(f, line - 1) : SearchDown(f, line + 1);
}

bool TSeeker::SearchDown(const TFinder& f, std::int32_t from) {
    TPager& pager = Owner->SeekPager();
    if (from > pager.TotalStr) return false;
    std::int32_t k = pager.PageByStrNum(from);
    std::int32_t index = from - pager.Page(k)->FirstStr + 1;
    for (; k <= pager.Count(); ++k, index = 1) {
        TPgOne& page = *pager.Page(k);
        if (page.Opened() || !page.Data) {
            // A shown page: its lines, as they are now.
            for (std::int32_t i = index; i <= page.NStr; ++i) {
                const std::string t = page.GetStr(i);
                if (const char* hit = f.Find(t.data(), t.data() + t.size())) {
                    Owner->SeekCaretTo(page.FirstStr + i - 1, std::int32_t(hit - t.data()) + 1);
                    return true;
                }
            }
            continue;
        }
        // Closed pages read straight from the mapped bytes, as many adjoining ones at
        // once as there are. The pattern holds no line end, so a hit never spans lines.
        std::int32_t last = k;
        while (last < pager.Count() && Adjoins(pager, last, last + 1)) ++last;
        const TPgOne& end = *pager.Page(last);
        if (const char* hit = f.Find(LineStartOf(page, index), end.Data + end.Len)) {
            const TPgOne& at = *pager.Page(PageHolding(pager, k, last, hit));
            const TLineSpan span = LineHolding(at, hit);
            Owner->SeekCaretTo(at.FirstStr + span.Index - 1, std::int32_t(hit - span.Start) + 1);
            return true;
        }
        k = last;
    }
    return false;
}

bool TSeeker::SearchUp(const TFinder& f, std::int32_t from) {
    TPager& pager = Owner->SeekPager();
    if (from < 1) return false;
    std::int32_t k = pager.PageByStrNum(from);
    std::int32_t index = from - pager.Page(k)->FirstStr + 1;
    for (; k >= 1; index = --k >= 1 ? pager.Page(k)->NStr : 0) {
        TPgOne& page = *pager.Page(k);
        if (page.Opened() || !page.Data) {
            for (std::int32_t i = index; i >= 1; --i) {
                const std::string t = page.GetStr(i);
                if (const char* hit = f.Find(t.data(), t.data() + t.size())) {
                    Owner->SeekCaretTo(page.FirstStr + i - 1, std::int32_t(hit - t.data()) + 1);
                    return true;
                }
            }
            continue;
        }
        std::int32_t first = k;
        while (first > 1 && Adjoins(pager, first, first - 1)) --first;
        // The bytes up to the start of the line after line `index`.
        const char* stop = LineStartOf(page, index + 1);
        if (const char* hit = f.FindLast(pager.Page(first)->Data, stop)) {
            // The nearest line with a hit; in it, the leftmost hit.
            const TPgOne& at = *pager.Page(PageHolding(pager, first, k, hit));
            const TLineSpan span = LineHolding(at, hit);
            const char* leftmost = f.Find(span.Start, span.End);
            Owner->SeekCaretTo(at.FirstStr + span.Index - 1, std::int32_t((leftmost ? leftmost : hit) - span.Start) + 1);
            return true;
        }
        k = first;
    }
    return false;
}

std::string TSeeker::ScanFile(TSeekedFile& file, bool tell, std::size_t keep) const {
    // A file of no bytes holds nothing; it cannot be mapped, and that is no fault.
    const TFileInfo info = FileInfoOf(file.Name);
    if (info.Kind == TFileKind::Regular && info.Size == 0) return {};
    TMapRec rec;
    if (!OpenMap(file.Name, 'R', rec)) return rec.ErrText.empty() ? "Ошибка open file "_w + file.Name : rec.ErrText;
    // The file's page decides how the pattern is spelt in it, not the page of the text
    // that names the file.
    TCodeAnalizer sample;
    sample.Scan(rec.View, std::min(rec.Size, TTxtShop::kSampleSize));
    file.Page = sample.CodePage();
    TCoder coder;
    coder.Assign(file.Page);
    TFinder f;
    if (Prepare(f, coder, tell)) ScanBytes(rec.View, rec.Size, f, file, keep);
    CloseMap(rec);
    return {};
}

TSeekedFile* TSeeker::SearchFile() {
    if (Pattern.empty()) return nullptr;
    auto file = std::make_unique<TSeekedFile>();
    file->Name = Owner->LinkOnCaretLine();
    if (file->Name.empty()) return nullptr;  // the line names nothing; reading it said why
    if (const std::string err = ScanFile(*file, true, kMaxHits); !err.empty()) {
        Warn(err);
        return nullptr;
    }
    if (file->Hits.empty()) return nullptr;
    TSeekedFile* kept = file.get();
    std::vector<std::unique_ptr<TSeekedFile>> one;
    one.push_back(std::move(file));
    AddResults(std::move(one));
    const std::string fresh = Owner->HitListName() + ".new";
    if (WriteHitList(fresh, *kept)) Owner->ShowHitList(fresh);
    return kept;
}

// ---------------------------------------------------------------------------------------
// Search in files

namespace {

// Listings the editor writes itself: their lines name the files, not their contents.
bool IsGeneratedListing(const std::string& name) {
    const std::string n = UpperAscii(name);
    return n == "MICROS.DIR" || n == "MICROS.TMP";
}

std::string Counted(std::int64_t searched, std::int64_t found) {
    return "Поиск в файлах: просмотрено "_w + IntToDec(searched) + ", найдено "_w + IntToDec(found);
}

}  // namespace

void TSeeker::SearchNames(const std::vector<std::string>& names, TFilesSearch& into,
                          const std::function<bool(const std::string&)>& progress) const {
    using TClock = std::chrono::steady_clock;
    TClock::time_point polled{};  // long ago: the first file asks at once
    std::set<std::pair<dev_t, ino_t>> seenDirs, seenFiles;
    const auto skip = [&into](const std::string& name, const std::string& why) {
        ++into.SkippedCount;
        if (into.Skipped.size() < kMaxSkippedNamed) into.Skipped.push_back({name, why});
    };
    // Asked after each file and before each directory, at most every 50 ms.
    const auto goOn = [&](const std::string& name) {
        if (!progress || into.Stopped || TClock::now() - polled < std::chrono::milliseconds(50)) return !into.Stopped;
        polled = TClock::now();
        if (!progress(Counted(into.Searched, into.Kept + into.More) + " (Esc - остановить): "_w + name)) into.Stopped = true;
        return !into.Stopped;
    };
    std::function<void(const std::string&, int)> visitEach;
    const std::function<void(const std::string&, int)> visit = [&](const std::string& name, int depth) {
        if (into.Stopped) return;
        // One stat, never an open, tells what the name is: opening a FIFO would wait.
        struct stat st {};
        if (::stat(SysName(name).c_str(), &st) != 0) {
            skip(name, errno == ENOENT || errno == ENOTDIR ? "нет на диске"_w : "недоступен"_w);
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            // A directory reached twice (through a link) is searched once; links that
            // lead back up end there too.
            if (!seenDirs.insert({st.st_dev, st.st_ino}).second) return;
            if (!goOn(name)) return;
            if (depth > kMaxDepth) {
                skip(name, "слишком глубоко"_w);
                return;
            }
            const std::string dir = AddSlash(name);
            std::vector<std::string> entries;
            TSearchRec sr;
            int rc = FindFirst(dir + "*", faReadOnly | faDirectory | faArchive, sr);
            for (; rc == 0; rc = yve::FindNext(sr))
                if (sr.Name != "." && sr.Name != ".." && !IsGeneratedListing(sr.Name)) entries.push_back(sr.Name);
            FindClose(sr);
            if (rc != kNoMoreFiles) {
                skip(name, "каталог не читается"_w);
                return;
            }
            std::sort(entries.begin(), entries.end());
            for (const std::string& e : entries) visitEach(dir + e, depth + 1);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            skip(name, "канал или устройство"_w);
            return;
        }
        if (!seenFiles.insert({st.st_dev, st.st_ino}).second) return;
        if (std::find(into.Except.begin(), into.Except.end(), name) != into.Except.end()) return;
        auto file = std::make_unique<TSeekedFile>();
        file->Name = name;
        const std::size_t kept = std::size_t(into.Kept);
        if (const std::string err = ScanFile(*file, false, kMaxHits - std::min(kMaxHits, kept)); !err.empty()) {
            skip(name, "не читается"_w);
            return;
        }
        ++into.Searched;
        into.More += file->More;
        if (file->Hits.empty() && file->More == 0) return;
        ++into.FilesWithHits;
        // Once no more hits are kept, a file with hits is only counted.
        if (file->Hits.empty()) return;
        into.Kept += std::int64_t(file->Hits.size());
        into.Found.push_back(std::move(file));
    };
    // Each name, and the entries below it, one by one with a word to the user after each.
    visitEach = [&](const std::string& name, int depth) {
        visit(name, depth);
        goOn(name);
    };
    for (const std::string& name : names) visitEach(name, 0);
}

void TSeeker::SearchFiles() {
    if (Pattern.empty()) return;
    // Said once, before any file: a pattern no text can hold.
    TCoder win;
    win.Assign("WIN");
    TFinder probe;
    if (!Prepare(probe, win, true)) return;
    const std::vector<std::string> names = Owner->LinksFromCaretDown();
    if (names.empty()) {
        Warn("Ни одна строка от курсора и ниже не называет файла: искать негде"_w);
        return;
    }
    TFilesSearch search;
    const std::string list = Owner->HitListName();
    const std::string fresh = list + ".new";
    search.Except = {ExpandName(list), ExpandName(fresh)};
    SearchNames(names, search, [this](const std::string& text) { return Owner->SeekProgress(text); });
    Owner->SeekProgress(Counted(search.Searched, search.Kept + search.More) + (search.Stopped ? " (остановлен)"_w : std::string()));
    const bool written = WriteHitList(fresh, search, names.front());
    AddResults(std::move(search.Found));
    if (written) Owner->ShowHitList(fresh);
}

namespace {

// A text of the shown page as Windows-1251 for a listing line: characters the page
// cannot show there become '?', control bytes blanks, so every hit stays on one line.
std::string ListingText(const TCoder& coder, std::string_view text) {
    std::string out(text.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const uchar c = uchar(text[i]);
        if (c < 32 || c == 127) continue;
        const int w = detail::UnicodeToWin1251(coder.CharToWide(c));
        out[i] = w > 0 ? char(w) : '?';
    }
    return out;
}

// The part of a listing line before the marker: cut or padded to the marker's column.
std::string BeforeMarker(std::string text) {
    text.resize(std::size_t(kMarkerColumn - 1), ' ');
    return text + "!----! ";
}

}  // namespace

namespace {

// The first line fixes the listing's name column by its marker pair: no other '!' may
// come before it.
std::string HeaderText(std::string header) {
    for (char& c : header)
        if (c == '!' || uchar(c) < 32) c = '.';
    return header;
}

// The lines of one file's hits.
bool WriteHits(TTextFile& out, const TSeekedFile& file) {
    TCoder coder;
    coder.Assign(file.Page.empty() ? "WIN" : file.Page);
    const std::string link = "\"" + file.Name + "\"";
    bool ok = true;
    for (const TSeekHit& h : file.Hits) {
        if (!ok) break;
        ok = out.WriteLn(BeforeMarker(ListingText(coder, h.Text)) + link + " " + IntToDec(h.Line) + " " +
                         IntToDec(h.Column));
    }
    return ok;
}

bool Finish(TTextFile& out, bool ok, const std::string& listName) {
    ok = out.Close() && ok;
    if (!ok) {
        Warn("Не удалось записать список найденного "_w + listName);
        DeleteIfExists(listName);
    }
    return ok;
}

}  // namespace

bool TSeeker::WriteHitList(const std::string& listName, const TSeekedFile& file) const {
    const std::string link = "\"" + file.Name + "\"";
    const std::int64_t total = std::int64_t(file.Hits.size()) + file.More;
    const std::string header = HeaderText("Поиск \""_w + Pattern + "\": "_w + IntToDec(total) + " в "_w + file.Name);
    TTextFile out;
    bool ok = OpenText(out, 1, listName) && out.WriteLn(BeforeMarker(header) + link) && WriteHits(out, file);
    if (ok && file.More > 0)
        ok = out.WriteLn(BeforeMarker("... и ещё "_w + IntToDec(file.More) + " не показано"_w) + link);
    return Finish(out, ok, listName);
}

bool TSeeker::WriteHitList(const std::string& listName, const TFilesSearch& search, const std::string& from) const {
    const std::string link = "\"" + from + "\"";
    const std::int64_t more = search.More;
    // The fixed words lean on letters that keep the list read as Windows-1251.
    const std::string header =
        HeaderText("Поиск \""_w + Pattern + "\": "_w + IntToDec(search.Kept + more) + " раз в "_w +
                   IntToDec(search.FilesWithHits) + " из "_w + IntToDec(search.Searched));
    TTextFile out;
    bool ok = OpenText(out, 1, listName) && out.WriteLn(BeforeMarker(header) + link);
    for (const auto& f : search.Found) ok = ok && WriteHits(out, *f);
    if (ok && more > 0) ok = out.WriteLn(BeforeMarker("... и ещё "_w + IntToDec(more) + " не показано"_w) + link);
    if (ok && search.Stopped)
        ok = out.WriteLn(BeforeMarker("Поиск прерван клавишей Esc"_w) + link);
    if (ok && search.SkippedCount > 0)
        ok = out.WriteLn(BeforeMarker("Пропущено: "_w + IntToDec(search.SkippedCount)) + link);
    for (const TSkippedFile& f : search.Skipped) {
        if (!ok) break;
        ok = out.WriteLn(BeforeMarker("  "_w + f.Why) + "\"" + f.Name + "\"");
    }
    const std::int64_t unnamed = search.SkippedCount - std::int64_t(search.Skipped.size());
    if (ok && unnamed > 0) ok = out.WriteLn(BeforeMarker("  ... и ещё "_w + IntToDec(unnamed)) + link);
    return Finish(out, ok, listName);
}

void TSeeker::ScanBytes(const char* data, std::int64_t size, const TFinder& f, TSeekedFile& into,
                        std::size_t keep) const {
    const char* const end = data + size;
    // The line that holds the latest hit; lines are counted only as far as hits reach.
    std::int64_t lineNo = 1;
    const char* lineStart = data;
    const char* lineEnd = FindCrOrLf(data, end);
    const bool trace = (TrasFlags >> qbSeeker) & 1u;
    for (const char* hit = f.Find(data, end); hit; hit = f.Find(hit + 1, end)) {
        while (hit >= lineEnd) {
            lineStart = PastLineEnd(lineEnd, end);
            lineEnd = FindCrOrLf(lineStart, end);
            ++lineNo;
        }
        const std::int64_t offset = hit - data + 1;
        if (trace) Tras(qbSeeker, "Нашли в точке "_w + IntToDec(offset));
        if (into.Hits.size() >= keep) {
            ++into.More;
            continue;
        }
        TSeekHit& h = into.Hits.emplace_back();
        h.Line = lineNo;
        h.Column = hit - lineStart + 1;
        h.Offset = offset;
        h.Text.assign(lineStart, std::min<std::size_t>(std::size_t(lineEnd - lineStart), kHitTextMax));
    }
}

void TSeeker::AddResults(std::vector<std::unique_ptr<TSeekedFile>> files) {
    if (!Results) Results = std::make_unique<std::vector<std::unique_ptr<TSeekedFile>>>();
    for (auto& f : files) Results->push_back(std::move(f));
    std::size_t total = 0;
    for (const auto& r : *Results) total += r->Hits.size();
    // The oldest go first; the latest file stays whatever it holds.
    std::size_t drop = 0;
    while (drop + 1 < Results->size() && total > kMaxHits) total -= (*Results)[drop++]->Hits.size();
    Results->erase(Results->begin(), Results->begin() + std::ptrdiff_t(drop));
}

}  // namespace yve
