// The text of the open file and the line cursor that reads it. The text is never copied:
// the bytes belong to the file mapping, and a line becomes a string only when it is read.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace yve {

// A count, length or width that a text drives, held in 32 bits: a value past the range
// stays at its end instead of wrapping round.
constexpr std::int32_t Sat32(std::int64_t v) {
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v > hi ? hi : v < lo ? lo : v);
}
constexpr std::int32_t Sat32(std::size_t v) {
    return v > std::size_t(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                      : std::int32_t(v);
}

// Bit i set: q[i] is CR or LF, for the 64 bytes from q (all of them readable).
inline std::uint64_t EolMask(const char* q) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const auto ends = [&](const char* r) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
        return std::uint64_t(unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)))));
    };
    return ends(q) | ends(q + 16) << 16 | ends(q + 32) << 32 | ends(q + 48) << 48;
#else
    std::uint64_t m = 0;
    for (int i = 0; i < 64; ++i)
        if (q[i] == '\r' || q[i] == '\n') m |= std::uint64_t(1) << i;
    return m;
#endif
}

// Bit i of cr (lf) set: q[i] is CR (LF), for the 64 bytes from q (all of them readable).
inline void CrLfMasks(const char* q, std::uint64_t& cr, std::uint64_t& lf) {
#if defined(__SSE2__)
    const __m128i vcr = _mm_set1_epi8('\r');
    const __m128i vlf = _mm_set1_epi8('\n');
    cr = lf = 0;
    for (int i = 0; i < 64; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i));
        cr |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vcr)))) << i;
        lf |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vlf)))) << i;
    }
#else
    cr = lf = 0;
    for (int i = 0; i < 64; ++i) {
        if (q[i] == '\r') cr |= std::uint64_t(1) << i;
        if (q[i] == '\n') lf |= std::uint64_t(1) << i;
    }
#endif
}

// The first CR or LF in [p, end), or end. This is the whole cost of a pass over a text.
const char* FindCrOrLf(const char* p, const char* end);

// Where the next line starts after the line end at e (a CR or LF before end): CR LF LF,
// CR LF and LF CR are one line end each, any other CR or LF is one by itself.
inline const char* PastLineEnd(const char* e, const char* end) {
    const char c = *e++;
    if (e == end) return e;
    if (c == '\r') {
        if (*e != '\n') return e;
        ++e;
        if (e != end && *e == '\n') ++e;
    } else if (*e == '\r') {
        ++e;
    }
    return e;
}

// A line cursor over bytes it does not own. Positions are 1-based: byte Pos lies at
// Data[Pos - 1] and is the next byte to be read. The text is used up once Pos has passed
// Len, so the last byte of a text without a final line end still belongs to the last
// line, and a final line end does not make an extra empty line.
//
// Line ends (EolMode 0): CR, LF, CR LF, LF CR and CR LF LF each end one line; CR CR and
// LF LF end two. EolMode 1 takes only CR as a line end, EolMode 2 only CR LF LF.
class TTxtBuf {
public:
    const char* Data = nullptr;  // first byte of the text; not owned
    std::int64_t Len = 0;        // bytes in the text
    std::int64_t Pos = 0;        // next byte to read, from 1
    std::int64_t LineNo = 0;     // number of the line the next read returns, from 1
    std::int32_t EolMode = 0;

    // Back to the first line; an empty text is left as it is.
    void Reset();
    // True when no byte is left to read (always for an empty or never reset text).
    bool Eof() const { return Pos < 1 || Pos > Len; }
    // Whether the byte at p (inside the text) ends a line.
    bool IsEol(const char* p) const;
    // Steps Pos over the line end that starts at p, the byte at Pos.
    void SkipEol(const char* p);
    // The line that starts at Pos, without its line end; Pos moves past the line end and
    // LineNo rises by one. At the end of the text: an empty line, nothing moves.
    std::string GetNextStr() { return std::string(NextLine()); }
    // The same line as a view into the text, for readers that need no copy.
    std::string_view NextLine();

private:
    const char* FindEol(const char* p, const char* end) const;
};

// Byte statistics of the head of a text, from which its code page is guessed.
class TCodeAnalizer {
public:
    std::array<std::uint32_t, 256> Counts{};
    std::uint32_t Sum80 = 0;   // bytes 0x80..0xAF: DOS-866 letters А..п
    std::uint32_t SumC0 = 0;   // bytes 0xC0..0xDF
    std::uint32_t SumE0 = 0;   // bytes 0xE0..0xFF
    std::uint32_t SumHigh = 0;
    std::uint32_t WinKey = 0;  // Windows-1251 А а И и
    std::uint32_t KoiKey = 0;  // KOI8-R и И в В т Т

    void Clear();
    // Counts the bytes of a sample; the third and later bytes of a run of equal bytes are
    // not counted, so rules of "=" or box-drawing characters weigh as two bytes.
    void Scan(const char* p, std::int64_t count);
    bool IsDos() const;
    bool IsKoi() const;
    // "DOS", "KOI" or "WIN", in that order of precedence.
    std::string CodePage() const;
};

// The text of the open file.
class TTxtShop : public TTxtBuf {
public:
    static constexpr std::int64_t kSampleSize = 2048;

    std::int32_t MaxLineLen = 0;  // longest line met by the paginator
    TCodeAnalizer Analizer;

    // Points the store at new bytes (not owned) and back before the first line.
    void SetText(const char* data, std::int64_t len);
    // An empty text: what the store holds when a file could not be loaded.
    void Clear() { SetText(nullptr, 0); }
    // Samples the head of the text for its code page.
    void Analyze();
};

}  // namespace yve
