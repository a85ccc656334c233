/*
 * Cuts a text store into pages of whole lines and keeps each page as a few numbers: its byte
 * length, the number of its first line and its longest line. A TPgOne is built only when a page is
 * asked for. Cut picks one of three paths. When every line has the same height, EvenCut.inc puts a
 * fixed count of lines on each page; it is compiled once portably and, where GCC allows, once with
 * AVX2. When only empty lines differ in height, a scan looks for line ends. Otherwise each line is
 * measured. Each page's byte offset is rebuilt from a stored offset every kOffsetStep pages plus
 * the lengths after it. Clear drops every record and bumps the generation.
 */
#include "text/UPager.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/AnsiText.h"
#include "platform/Report.h"
#include "text/UTxtShop.h"
#include "util/StrUtil.h"

namespace yve {

namespace {
// Tests one bit of the global trace mask, so that trace strings are built only when their trace is
// on.
bool TrasOn(int flag) { return (TrasFlags >> flag) & 1u; }

// std::popcount, which without the POPCNT instruction of newer processors is a call.
inline int PopCount(std::uint64_t x) {
    // Bit-parallel count: pairs, then nibbles, then bytes hold their own counts, and the multiply
    // adds all eight byte counts into the top byte. For x = 0xFF the pairs give 0xAA (2 each), the
    // nibbles 0x44, the bytes 0x08, and the result is 8.
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((x * 0x0101010101010101u) >> 56);
}

// True when x holds k (1 to 64) set bits in a row somewhere.
bool HasRunOf(std::uint64_t x, int k) {
    int have = 1;
    // After x &= x >> have, bit i survives only if bits i to i + 2*have - 1 were all set, so each
    // step doubles the run a bit stands for. For k = 5 the steps give runs of 2, then 4, and the
    // last shift by 1 gives runs of 5.
    for (; have * 2 <= k; have *= 2) x &= x >> have;
    if (have < k) x &= x >> (k - have);
    return x != 0;
}

namespace plain {
// These two functions are what the shared EvenCut.inc calls. Including it in both namespaces
// builds the same cutting code over portable routines here and over AVX2 ones below.
inline void LineEndMasks(const char* q, std::uint64_t& cr, std::uint64_t& lf) { CrLfMasks(q, cr, lf); }
inline int BitCount(std::uint64_t x) { return PopCount(x); }
#include "text/EvenCut.inc"
}  // namespace plain

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define YVE_WIDE_SCAN 1
#pragma GCC push_options
#pragma GCC target("avx2,popcnt,bmi,bmi2")
namespace wide {
// Reads 64 bytes from q, which must all be readable. Bit i of each mask is set when q[i] is CR or
// LF.
inline void LineEndMasks(const char* q, std::uint64_t& cr, std::uint64_t& lf) {
    const __m256i vcr = _mm256_set1_epi8('\r');
    const __m256i vlf = _mm256_set1_epi8('\n');
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32));
    // The int from movemask is made unsigned before it is widened; otherwise a set top bit would
    // sign-extend into the upper 32 bits.
    cr = std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, vcr)))) |
         std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, vcr)))) << 32;
    lf = std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, vlf)))) |
         std::uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, vlf)))) << 32;
}
inline int BitCount(std::uint64_t x) { return std::popcount(x); }
#include "text/EvenCut.inc"
}  // namespace wide
#pragma GCC pop_options
#endif

bool ProcessorScansWide() {
#if defined(YVE_WIDE_SCAN)
    // This runs during static initialisation, and GCC needs the processor data set up before the
    // supports queries can answer.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

}  // namespace

// Decided once at start-up. Setting it false makes every later Cut use the portable routines.
bool TPager::WideScan = ProcessorScansWide();

TPager::TPager() = default;
TPager::~TPager() { Clear(); }

// The page object is made on first request and kept in made_, so later calls return the same
// pointer until Clear.
TPgOne* TPager::Page(std::int32_t k) const {
    if (k < 1 || k > Count()) return nullptr;
    auto& made = made_[k];
    if (!made) {
        made = std::make_unique<TPgOne>();
        Fill(k, *made);
    }
    return made.get();
}

// Rebuilds page k from the compact records. For k = 130 (index 129) the offset starts from
// checkpoint 2, taken at index 128, and adds the length of page 129. The line count comes from
// consecutive starts_.
void TPager::Fill(std::int32_t k, TPgOne& page) const {
    const auto i = std::size_t(k - 1);
    const auto lenOf = [this](std::size_t j) {
        // A length of kBigPage means the real length is in bigLens_; AddCut writes that entry
        // whenever it stores the marker.
        return lens_[j] == kBigPage ? bigLens_.at(std::int32_t(j)) : std::int64_t(lens_[j]);
    };
    std::int64_t offset = offsets_[i / kOffsetStep];
    for (std::size_t j = i / kOffsetStep * kOffsetStep; j < i; ++j) offset += lenOf(j);
    page.EolMode = eolMode_;
    // A page cut from no data (base_ null) gets a null data pointer instead of an offset from
    // nothing.
    page.Init(owner_, k, lenOf(i), base_ ? base_ + offset : nullptr, Sat32(starts_[i + 1] - starts_[i]), wds_[i]);
    page.FirstStr = Sat32(starts_[i]);
}

TPgOne* TPager::Add(std::unique_ptr<TPgOne> page) {
    if (!page) return nullptr;
    page->FirstStr = Sat32(starts_.back());
    // A page added whole is kept whole; its numbers only count the lines.
    AddCut(page->Len, 0, page->Wd);
    // The lines are counted here, from the page's own NStr, after AddCut recorded zero.
    starts_.back() += page->NStr;
    // Kept in made_, the page is never rebuilt by Fill, so its bytes do not have to lie after
    // base_.
    auto& made = made_[Count()];
    made = std::move(page);
    return made.get();
}

void TPager::Reserve(std::int64_t pages) {
    // Negative counts reserve nothing. starts_ needs one entry more than there are pages, and
    // offsets_ one entry per kOffsetStep pages.
    const auto n = std::size_t(std::clamp<std::int64_t>(pages, 0, INT32_MAX));
    lens_.reserve(n);
    wds_.reserve(n);
    starts_.reserve(n + 1);
    offsets_.reserve(n / kOffsetStep + 1);
}

void TPager::AddCut(std::int64_t len, std::int32_t nStr, std::int32_t wd) {
    const std::size_t i = lens_.size();
    // Every kOffsetStep-th page stores the byte offset reached before it; Fill counts forward from
    // the nearest of these.
    if (i % kOffsetStep == 0) offsets_.push_back(bytes_);
    // Lengths that do not fit below the 32-bit marker go to the map, so lens_ stays four bytes a
    // page.
    if (len >= std::int64_t(kBigPage)) {
        lens_.push_back(kBigPage);
        bigLens_[std::int32_t(i)] = len;
    } else {
        lens_.push_back(std::uint32_t(len));
    }
    bytes_ += len;
    wds_.push_back(wd);
    starts_.push_back(starts_.back() + nStr);
}

bool TPager::CheckPage(std::int32_t k, const std::string& caller) const {
    if (k >= 1 && k <= Count()) return true;
    if (!caller.empty()) {
        if (k < 1)
            Warn("Err: Pager." + caller + " KPg=" + IntToDec(k) + " < 1!!!");
        else
            Warn("Err: Pager." + caller + " KPg=" + IntToDec(k) + " > MaxPg=" + IntToDec(Count()));
    }
    return false;
}

void TPager::SetPg(std::int32_t k) {
    // An invalid k leaves the active page and its first line unchanged.
    if (!CheckPage(k, "SetPg")) return;
    ActivePage = k;
    ActiveFirstStr = FirstStrNum(k);
}

// With no pages, PageByStrNum gives 0, and SetPg warns and changes nothing.
void TPager::SetPgByStr(std::int32_t n) { SetPg(PageByStrNum(n)); }

TPgOne* TPager::Active() {
    if (!CheckPage(ActivePage, "Pager - ActivePage Not Defined!!!")) return nullptr;
    TPgOne* page = Page(ActivePage);
    // Taken from the page, whose FirstStr Renumber may have moved since SetPg.
    ActiveFirstStr = page->FirstStr;
    return page;
}

std::int32_t TPager::FirstStrNum(std::int32_t k) const {
    if (!CheckPage(k, "FirstStrNum")) return 0;
    return Sat32(starts_[std::size_t(k - 1)]);
}

std::int32_t TPager::PageByStrNum(std::int32_t n) const {
    if (lens_.empty()) return 0;
    // The first page whose successor starts past line n; pages without lines share
    // their start with the next page and so are passed over, as a walk would.
    const auto it = std::upper_bound(starts_.begin() + 1, starts_.end(), std::int64_t(n));
    if (it == starts_.end()) {
        if (TrasOn(qbPager))
            Tras(qbPager, "Err Pager.PageByStrNum: StrNum=" + IntToDec(n) +
                              " MaxStrNum=" + IntToDec(starts_.back() - 1));
        return Count();
    }
    return std::int32_t(it - starts_.begin());
}

void TPager::Cut(TPageHost* owner, TTxtShop& shop, TTagShop& tags, const TRect& textArea) {
    Building = true;
    // Clear also bumps the generation, so page numbers taken before this cut are known to be
    // stale.
    if (Count() > 0) Clear();
    std::int32_t pageNo = 0;
    std::int64_t total = 0;
    shop.MaxLineLen = 0;
    // The store's read position is 1-based and starts again from the top; each path below reads
    // from shop.Pos on.
    shop.Reset();
    const TLineMeter meter(tags);
    const bool traceLines = TrasOn(qbSetPg);
    owner_ = owner;
    eolMode_ = shop.EolMode;
    // The caller has already increased pageNo. Page 1's first byte becomes base_, from which Fill
    // finds every later page.
    const auto addPage = [&](const char* first, std::int64_t len, std::int32_t n, std::size_t m) {
        const std::int32_t wd = Sat32(m);
        shop.MaxLineLen = std::max(shop.MaxLineLen, wd);
        if (pageNo == 1) base_ = first;
        AddCut(len, n, wd);
        // The records grow once to about what the whole text needs instead of doubling
        // all the way, which would leave the memory of every smaller copy behind.
        if (pageNo == kSamplePages && shop.Len > 0) {
            const std::int64_t read = first + len - base_;
            // Extrapolates the page count from the share of the text read so far. For example,
            // 4096 pages over 1 MB of a 10 MB text reserve 4096 * 10 * 1.05 + 64 = 43072 records.
            if (read > 0) Reserve(std::int64_t(double(pageNo) * double(shop.Len) / double(read) * 1.05) + 64);
        }
        if (TrasOn(qbPager) || TrasOn(qbPgOne))
            Tras(qbPager, "SetPgHd: NP=" + IntToDec(pageNo) + " NStr=" + IntToDec(n) + " len=" +
                              IntToDec(len) + "\n" + "S(1)=" + Page(pageNo)->GetStr(1));
        total += n;
    };
    std::int32_t lineHeight = 0, emptyHeight = 0;
    // The fast paths need plain CR/LF line ends, data in memory and no per-line trace, since they
    // never hand single lines to the meter.
    const bool even = meter.Even(lineHeight, emptyHeight) && shop.EolMode == 0 && !traceLines && shop.Data;
    if (even && lineHeight == emptyHeight && lineHeight > 0) {
        // Every page holds as many lines as fit, at least one.
        const std::int32_t perPage = std::max<std::int32_t>(1, (textArea.Bottom - textArea.Top) / lineHeight);
        const auto page = [&](const char* first, std::int64_t len, std::int32_t n, std::size_t m) {
            ++pageNo;
            addPage(first, len, n, m);
        };
        const char* const from = shop.Data + (shop.Pos - 1);
        const char* const end = shop.Data + shop.Len;
#if defined(YVE_WIDE_SCAN)
        if (WideScan)
            wide::CutEvenLines(from, end, perPage, page);
        else
#endif
            plain::CutEvenLines(from, end, perPage, page);
        // Marks the whole store as read, as the walking path leaves it, and moves the line counter
        // past every line counted.
        shop.Pos = shop.Len + 1;
        shop.LineNo += total;
    } else if (even) {
        // Every line is as tall as the font's cell (an empty one as tall as "N"): the
        // pass only looks for line ends, without going through the cursor line by line.
        const char* const end = shop.Data + shop.Len;
        const char* p = shop.Data + (shop.Pos - 1);
        // The line ends of the 64 bytes from blk, kept between lines: most lines are
        // found without looking at a byte twice.
        const char* blk = nullptr;
        std::uint64_t bits = 0;
        const auto nextEol = [&](const char* from) {
            // A start inside the cached block reuses its mask; shifting drops the ends that lie
            // before from.
            if (blk && from >= blk && from - blk < 64) {
                const std::uint64_t m = bits >> (from - blk);
                if (m) return from + std::countr_zero(m);
                // No end is left in the cached block, so the search goes on at the next unread
                // byte.
                from = blk + 64;
            }
            while (end - from >= 64) {
                blk = from;
                bits = EolMask(from);
                if (bits) return from + std::countr_zero(bits);
                from += 64;
            }
            blk = nullptr;
            // Fewer than 64 bytes remain, so they are searched byte by byte and the cache is
            // dropped.
            return FindCrOrLf(from, end);
        };
        while (p < end) {
            ++pageNo;
            const char* first = p;
            std::int32_t y = textArea.Top;
            std::int32_t n = 0;
            std::size_t m = 0;
            for (;;) {
                const char* eol = nextEol(p);
                const std::size_t len = std::size_t(eol - p);
                // An empty line is as tall as emptyHeight and any other as tall as lineHeight,
                // which the branch condition allows to differ.
                y += len ? lineHeight : emptyHeight;
                // A line that would cross the bottom is put back for the next page, unless it is
                // the page's first line; that line stays and ends the page alone.
                if (textArea.Bottom < y && n > 0) break;  // the line opens the next page
                ++n;
                m = std::max(m, len);
                // At the last line without an end, p stops at end; otherwise it moves past the CR,
                // LF or CR LF found.
                p = eol == end ? end : PastLineEnd(eol, end);
                if (p == end || textArea.Bottom < y) break;
            }
            addPage(first, p - first, n, m);
        }
        shop.Pos = shop.Len + 1;
        shop.LineNo += total;
    } else {
        for (;;) {
            ++pageNo;
            const std::int64_t start = shop.Pos;
            const char* first = shop.Data ? shop.Data + (start - 1) : nullptr;
            std::int32_t y = textArea.Top;
            std::int32_t n = 0;
            std::size_t m = 0;
            bool open = !shop.Eof();
            while (open) {
                // Saved so that a line that overflows the page can be put back and read again as
                // the next page's first line.
                const std::int64_t pos = shop.Pos, lineNo = shop.LineNo;
                const std::string_view line = shop.NextLine();
                y += meter.Height(line);
                if (traceLines)
                    Tras(qbSetPg, "SetPg: IS=" + IntToDec(n + 1) + " L=" + IntToDec(std::int64_t(line.size())) +
                                      " <" + std::string(line) + ">");
                if (shop.Eof()) open = false;
                if (textArea.Bottom < y && n > 0) {
                    open = false;
                    shop.Pos = pos;
                    shop.LineNo = lineNo;
                } else {
                    // A line taller than the whole area stays on a page of its own rather
                    // than leave the rest of the text without pages.
                    if (textArea.Bottom < y) open = false;
                    ++n;
                    m = std::max(m, line.size());
                }
            }
            shop.MaxLineLen = std::max(shop.MaxLineLen, Sat32(m));
            // No line was taken. This happens only when the store was already at its end, so an
            // empty text gets no pages at all.
            if (shop.Pos == start) break;
            addPage(first, shop.Pos - start, n, m);
            if (shop.Eof()) break;
        }
    }
    // Add numbered the pages as they came.
    TotalStr = Sat32(total);
    if (TrasOn(qbPager)) Tras(qbPager, "SetPg: Всего строк="_w + IntToDec(total));
    Building = false;
}

void TPager::Renumber() {
    // The count of an opened page comes from its own NStr, which editing may have changed; the
    // count of any other page comes from the old starts_.
    std::vector<std::int64_t> starts(1, 1);
    starts.reserve(lens_.size() + 1);
    for (std::int32_t k = 1; k <= Count(); ++k) {
        const auto it = made_.find(k);
        const std::int64_t n = it != made_.end() ? it->second->NStr : starts_[std::size_t(k)] - starts_[std::size_t(k - 1)];
        if (it != made_.end()) it->second->FirstStr = Sat32(starts.back());
        starts.push_back(starts.back() + n);
    }
    starts_ = std::move(starts);
}

std::int64_t TPager::TextBytes() const {
    std::int64_t n = 0;
    for (std::int32_t k = 1; k <= Count(); ++k) {
        const auto it = made_.find(k);
        if (it != made_.end()) {
            n += it->second->ByteCount();
        } else {
            // A temporary object is used, so measuring the text does not fill made_ with every
            // page.
            TPgOne page;  // a page never asked for is read without making it
            Fill(k, page);
            n += page.ByteCount();
        }
    }
    return n;
}

// Every page is written even after one failed, so p goes as far as the room allows.
bool TPager::WriteAll(char*& p, const char* end) const {
    bool fit = true;
    for (std::int32_t k = 1; k <= Count(); ++k) {
        const auto it = made_.find(k);
        if (it != made_.end()) {
            // WriteTo comes before &&, so a page that already failed does not stop the later pages
            // from being written.
            fit = it->second->WriteTo(p, end) && fit;
        } else {
            TPgOne page;
            Fill(k, page);
            fit = page.WriteTo(p, end) && fit;
        }
    }
    return fit && p == end;
}

void TPager::Clear() {
    // Makes page numbers and pointers taken earlier distinguishable as stale.
    ++generation_;
    ActivePage = 0;
    ActiveFirstStr = 0;
    made_.clear();
    lens_.clear();
    // shrink_to_fit gives back the memory of a large text instead of keeping its capacity for the
    // next cut.
    lens_.shrink_to_fit();
    bigLens_.clear();
    offsets_.clear();
    offsets_.shrink_to_fit();
    base_ = nullptr;
    bytes_ = 0;
    wds_.clear();
    wds_.shrink_to_fit();
    starts_.assign(1, 1);
    starts_.shrink_to_fit();
}

}  // namespace yve
