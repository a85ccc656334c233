/*
 * Splits a mapped text into lines and guesses its code page from byte counts. FindCrOrLf scans 64
 * bytes at a time with EolMask and finishes byte by byte. TTxtBuf::NextLine finds the line's end
 * with FindEol, moves Pos past it with PastLineEnd, and counts the line. TTxtShop::SetText points
 * the cursor at new bytes and resets it, and Analyze feeds at most the first kSampleSize bytes to
 * TCodeAnalizer.
 */
#include "text/UTxtShop.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace yve {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

}  // namespace

// Looks at 64 bytes a step.
const char* FindCrOrLf(const char* p, const char* end) {
    // Only whole 64-byte blocks inside [p, end) are masked, so EolMask never reads past end.
    // countr_zero gives the first hit: a mask of 0b1000 returns p + 3.
    for (; end - p >= 64; p += 64)
        if (const std::uint64_t m = EolMask(p)) return p + std::countr_zero(m);
    while (p < end && *p != kCR && *p != kLF) ++p;
    return p;
}

void TTxtBuf::Reset() {
    // An empty text keeps Pos at 0, so Eof stays true.
    if (Len > 0) {
        Pos = 1;
        LineNo = 1;
    }
}

bool TTxtBuf::IsEol(const char* p) const {
    const char c = *p;
    if (c != kCR && c != kLF) return false;
    switch (EolMode) {
        case 1:
            return c == kCR;
        case 2: {
            const char* end = Data + Len;
            // The check end - p > 2 keeps p[2] inside the text, so a CR LF LF cut off by the end
            // does not count.
            return c == kCR && end - p > 2 && p[1] == kLF && p[2] == kLF;
        }
        default:
            return true;
    }
}

void TTxtBuf::SkipEol(const char* p) {
    if (Eof()) return;
    Pos += PastLineEnd(p, Data + Len) - p;
}

const char* TTxtBuf::FindEol(const char* p, const char* end) const {
    if (EolMode != 1 && EolMode != 2) return FindCrOrLf(p, end);
    for (;;) {
        // Modes 1 and 2 end lines only at a CR, so memchr jumps from CR to CR and IsEol decides
        // each one.
        p = static_cast<const char*>(std::memchr(p, kCR, std::size_t(end - p)));
        if (!p) return end;
        if (IsEol(p)) return p;
        ++p;
    }
}

std::string_view TTxtBuf::NextLine() {
    if (Eof() || !Data) return {};
    const char* start = Data + (Pos - 1);
    const char* end = Data + Len;
    const char* stop = FindEol(start, end);
    // Example: for "ab\r\ncd" with Pos 1, stop is at offset 2, so Pos becomes 3, and SkipEol
    // passes CR LF to reach Pos 5. The call returns "ab".
    Pos += stop - start;
    ++LineNo;
    if (stop != end)
        SkipEol(stop);
    else
        Pos = Len + 1;
    return {start, std::size_t(stop - start)};
}

void TCodeAnalizer::Clear() { *this = TCodeAnalizer(); }

void TCodeAnalizer::Scan(const char* p, std::int64_t count) {
    if (p && count > 0) {
        unsigned char prev = 0;
        int run = 0;
        for (std::int64_t i = 0; i < count; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            // Only the first two bytes of a run are counted: "====" adds 2 to the count for '='.
            run = (b == prev && run > 0) ? run + 1 : 1;
            prev = b;
            if (run <= 2) ++Counts[b];
        }
    }
    auto sum = [this](int from, int to) {
        std::uint32_t s = 0;
        for (int b = from; b <= to; ++b) s += Counts[std::size_t(b)];
        return s;
    };
    Sum80 = sum(0x80, 0xAF);
    SumC0 = sum(0xC0, 0xDF);
    SumE0 = sum(0xE0, 0xFF);
    SumHigh = SumC0 + SumE0;
    WinKey = Counts[0xC0] + Counts[0xE0] + Counts[0xC8] + Counts[0xE8];
    KoiKey = Counts[0xC9] + Counts[0xE9] + Counts[0xD7] + Counts[0xF7] + Counts[0xD4] + Counts[0xF4];
}

// Integer division: SumHigh 40 and Sum80 10 give 4, which is below 5, so the text is DOS.
bool TCodeAnalizer::IsDos() const { return Sum80 != 0 && SumHigh / Sum80 < 5; }

bool TCodeAnalizer::IsKoi() const { return KoiKey > WinKey; }

std::string TCodeAnalizer::CodePage() const {
    if (IsDos()) return "DOS";
    if (IsKoi()) return "KOI";
    return "WIN";
}

void TTxtShop::SetText(const char* data, std::int64_t len) {
    // Both a null pointer and a non-positive length give an empty text.
    Data = len > 0 ? data : nullptr;
    Len = Data ? len : 0;
    // Pos 0 before Reset leaves an empty text at Eof.
    Pos = 0;
    LineNo = 0;
    Reset();
}

void TTxtShop::Analyze() {
    Analizer.Clear();
    Analizer.Scan(Data, std::min(Len, kSampleSize));
}

}  // namespace yve
