#include "text/UPager.h"

#include <algorithm>
#include <bit>

#include "platform/AnsiText.h"
#include "platform/Report.h"
#include "text/UTxtShop.h"
#include "util/StrUtil.h"

namespace yve {

namespace {
bool TrasOn(int flag) { return (TrasFlags >> flag) & 1u; }

// std::popcount, which without the POPCNT instruction of newer processors is a call.
inline int PopCount(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((x * 0x0101010101010101u) >> 56);
}

// True when x holds k (1 to 64) set bits in a row somewhere.
bool HasRunOf(std::uint64_t x, int k) {
    int have = 1;
    for (; have * 2 <= k; have *= 2) x &= x >> have;
    if (have < k) x &= x >> (k - have);
    return x != 0;
}

// Cuts [p, end) into pages of perPage lines each (the last may hold fewer), with line
// ends taken as PastLineEnd takes them, and calls page(first byte, bytes, lines, widest
// line in bytes) for each. Line ends are counted 64 bytes at a time; the lines of a block
// are looked at one by one only where a page ends in it, where one of them may be wider
// than the widest of its page so far, or where line-end bytes come three or more in a row
// (empty lines).
template <class Page>
void CutEvenLines(const char* const p, const char* const end, const std::int32_t perPage, Page&& page) {
    constexpr std::uint64_t kOne = 1;
    const char* first = p;      // the first byte of the page being cut
    const char* lineStart = p;  // the first byte of the line being read
    std::int32_t n = 0;         // lines on the page so far
    std::size_t m = 0;          // the widest of them
    const auto endLine = [&](const char* eol, const char* next) {
        m = std::max(m, std::size_t(eol - lineStart));
        lineStart = next;
        if (++n == perPage) {
            page(first, next - first, n, m);
            first = next;
            n = 0;
            m = 0;
        }
    };
    // Everything before q has been read, and q never falls inside a line end.
    const char* q = p;
    while (end - q >= 64) {
        std::uint64_t cr = 0, lf = 0;
        CrLfMasks(q, cr, lf);
        std::uint64_t eol = cr | lf;
        if (!eol) {
            q += 64;
            continue;
        }
        // Line-end bytes at the end of the block may go on in the next one: they are
        // left to the next block, which starts with them.
        int t = 64;
        if (eol >> 63) {
            t = 64 - std::countl_one(eol);
            if (t == 0) {  // a block of nothing but line ends
                const char* next = PastLineEnd(q, end);
                endLine(q, next);
                q = next;
                continue;
            }
            const std::uint64_t keep = (kOne << t) - 1;
            eol &= keep;
            cr &= keep;
            lf &= keep;
        }
        // Byte t - 1 is no line end, so no line end read below goes past the block.
        if (eol & (eol >> 1) & (eol >> 2)) {
            for (const char* r = q; r < q + t;) {
                const std::uint64_t ahead = eol & (~std::uint64_t(0) << (r - q));
                if (!ahead) break;
                const char* e = q + std::countr_zero(ahead);
                const char* next = PastLineEnd(e, end);
                endLine(e, next);
                r = next;
            }
        } else if (eol) {
            // Line ends of one or two bytes: the LF of CR LF and the CR of LF CR only
            // finish the line end their first byte begins.
            const std::uint64_t second = (lf & (cr << 1)) | (cr & (lf << 1));
            const std::uint64_t starts = eol & ~second;
            const int count = PopCount(starts);
            const int lo = std::countr_zero(starts);
            const int hi = 63 - std::countl_zero(starts);
            const std::size_t wide = std::max(m, std::size_t(q + lo - lineStart));
            // The bytes of the lines between the block's first and last line end.
            const std::uint64_t inner = ~eol & ((kOne << hi) - 1) & ~((kOne << lo << 1) - 1);
            if (n + count < perPage && (hi - lo <= int(std::min<std::size_t>(wide, 64)) + 1 ||
                                        !HasRunOf(inner, int(wide) + 1))) {
                n += count;
                m = wide;
                lineStart = q + hi + 1 + int((second >> (hi + 1)) & 1);
            } else {
                for (std::uint64_t s = starts; s; s &= s - 1) {
                    const int i = std::countr_zero(s);
                    endLine(q + i, q + i + 1 + int((second >> (i + 1)) & 1));
                }
            }
        }
        q += t;
    }
    for (;;) {  // the last bytes, fewer than a block
        const char* e = FindCrOrLf(q, end);
        if (e == end) break;
        q = PastLineEnd(e, end);
        endLine(e, q);
    }
    if (lineStart < end) endLine(end, end);  // no line end after the last line
    if (n > 0) page(first, end - first, n, m);
}

}  // namespace

TPager::TPager() = default;
TPager::~TPager() { Clear(); }

TPgOne* TPager::Page(std::int32_t k) const {
    if (k < 1 || k > Count()) return nullptr;
    auto& made = made_[k];
    if (!made) {
        made = std::make_unique<TPgOne>();
        Fill(k, *made);
    }
    return made.get();
}

void TPager::Fill(std::int32_t k, TPgOne& page) const {
    const auto i = std::size_t(k - 1);
    const auto lenOf = [this](std::size_t j) {
        return lens_[j] == kBigPage ? bigLens_.at(std::int32_t(j)) : std::int64_t(lens_[j]);
    };
    std::int64_t offset = offsets_[i / kOffsetStep];
    for (std::size_t j = i / kOffsetStep * kOffsetStep; j < i; ++j) offset += lenOf(j);
    page.EolMode = eolMode_;
    page.Init(owner_, k, lenOf(i), base_ ? base_ + offset : nullptr, Sat32(starts_[i + 1] - starts_[i]), wds_[i]);
    page.FirstStr = Sat32(starts_[i]);
}

TPgOne* TPager::Add(std::unique_ptr<TPgOne> page) {
    if (!page) return nullptr;
    page->FirstStr = Sat32(starts_.back());
    // A page added whole is kept whole; its numbers only count the lines.
    AddCut(page->Len, 0, page->Wd);
    starts_.back() += page->NStr;
    auto& made = made_[Count()];
    made = std::move(page);
    return made.get();
}

void TPager::Reserve(std::int64_t pages) {
    const auto n = std::size_t(std::clamp<std::int64_t>(pages, 0, INT32_MAX));
    lens_.reserve(n);
    wds_.reserve(n);
    starts_.reserve(n + 1);
    offsets_.reserve(n / kOffsetStep + 1);
}

void TPager::AddCut(std::int64_t len, std::int32_t nStr, std::int32_t wd) {
    const std::size_t i = lens_.size();
    if (i % kOffsetStep == 0) offsets_.push_back(bytes_);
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
    if (!CheckPage(k, "SetPg")) return;
    ActivePage = k;
    ActiveFirstStr = FirstStrNum(k);
}

void TPager::SetPgByStr(std::int32_t n) { SetPg(PageByStrNum(n)); }

TPgOne* TPager::Active() {
    if (!CheckPage(ActivePage, "Pager - ActivePage Not Defined!!!")) return nullptr;
    TPgOne* page = Page(ActivePage);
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
    if (Count() > 0) Clear();
    std::int32_t pageNo = 0;
    std::int64_t total = 0;
    shop.MaxLineLen = 0;
    shop.Reset();
    const TLineMeter meter(tags);
    const bool traceLines = TrasOn(qbSetPg);
    owner_ = owner;
    eolMode_ = shop.EolMode;
    const auto addPage = [&](const char* first, std::int64_t len, std::int32_t n, std::size_t m) {
        const std::int32_t wd = Sat32(m);
        shop.MaxLineLen = std::max(shop.MaxLineLen, wd);
        if (pageNo == 1) base_ = first;
        AddCut(len, n, wd);
        // The records grow once to about what the whole text needs instead of doubling
        // all the way, which would leave the memory of every smaller copy behind.
        if (pageNo == kSamplePages && shop.Len > 0) {
            const std::int64_t read = first + len - base_;
            if (read > 0) Reserve(std::int64_t(double(pageNo) * double(shop.Len) / double(read) * 1.05) + 64);
        }
        if (TrasOn(qbPager) || TrasOn(qbPgOne))
            Tras(qbPager, "SetPgHd: NP=" + IntToDec(pageNo) + " NStr=" + IntToDec(n) + " len=" +
                              IntToDec(len) + "\n" + "S(1)=" + Page(pageNo)->GetStr(1));
        total += n;
    };
    std::int32_t lineHeight = 0, emptyHeight = 0;
    const bool even = meter.Even(lineHeight, emptyHeight) && shop.EolMode == 0 && !traceLines && shop.Data;
    if (even && lineHeight == emptyHeight && lineHeight > 0) {
        // Every page holds as many lines as fit, at least one.
        const std::int32_t perPage = std::max<std::int32_t>(1, (textArea.Bottom - textArea.Top) / lineHeight);
        CutEvenLines(shop.Data + (shop.Pos - 1), shop.Data + shop.Len, perPage,
                     [&](const char* first, std::int64_t len, std::int32_t n, std::size_t m) {
                         ++pageNo;
                         addPage(first, len, n, m);
                     });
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
            if (blk && from >= blk && from - blk < 64) {
                const std::uint64_t m = bits >> (from - blk);
                if (m) return from + std::countr_zero(m);
                from = blk + 64;
            }
            while (end - from >= 64) {
                blk = from;
                bits = EolMask(from);
                if (bits) return from + std::countr_zero(bits);
                from += 64;
            }
            blk = nullptr;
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
                y += len ? lineHeight : emptyHeight;
                if (textArea.Bottom < y && n > 0) break;  // the line opens the next page
                ++n;
                m = std::max(m, len);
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
            TPgOne page;  // a page never asked for is read without making it
            Fill(k, page);
            n += page.ByteCount();
        }
    }
    return n;
}

bool TPager::WriteAll(char*& p, const char* end) const {
    bool fit = true;
    for (std::int32_t k = 1; k <= Count(); ++k) {
        const auto it = made_.find(k);
        if (it != made_.end()) {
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
    ++generation_;
    ActivePage = 0;
    ActiveFirstStr = 0;
    made_.clear();
    lens_.clear();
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
