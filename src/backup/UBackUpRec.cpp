// The change-record line: read from any bytes, written aligned.
#include <algorithm>
#include <array>
#include <cctype>

#include "backup/UBackUp.h"
#include "util/StrUtil.h"

namespace yve {

namespace {

// The names of the six number words in the order they follow the kind word; the bad-number report
// picks them by index.
constexpr const char* kFields[] = {"Page ID", "KStr", "Back Lines", "Jump Lines", "Length SS", "Length SF"};

// The word from pos on: blanks skipped, then everything up to the next blank.
std::string_view NextWord(std::string_view line, std::size_t& pos) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    return line.substr(start, pos - start);
}

// A number word; 0 and the position (from 1) of its first bad character when it is not
// one. An empty word is bad at its first position.
std::int64_t ToNumber(std::string_view word, bool hex, int& errPos) {
    errPos = 0;
    std::size_t i = 0;
    bool negative = false;
    // Only a decimal word takes a sign; for a hexadecimal word "+" or "-" is a bad first
    // character.
    if (!hex && !word.empty() && (word[0] == '-' || word[0] == '+')) negative = word[i++] == '-';
    // An empty word or a lone sign: errPos points just past it, so "" gives 1 and "-" gives 2.
    if (i == word.size()) {
        errPos = int(i) + 1;
        return 0;
    }
    // These limits keep every value within 32 bits: up to 4294967295 for the unsigned page id, and
    // -2147483648 to 2147483647 for the signed fields, so the casts in ReadBackUpLine keep the
    // value read.
    const std::int64_t limit = hex ? 0xFFFFFFFFll : negative ? 2147483648ll : 2147483647ll;
    std::int64_t v = 0;
    for (; i < word.size(); ++i) {
        const char c = word[i];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        // A bad character gives d = -1, and v is computed with it first, but the test below
        // returns before such a v is used.
        v = v * (hex ? 16 : 10) + d;
        if (d < 0 || v > limit) {
            // errPos counts from 1, so "12x" gives 3; the min keeps the conversion to int in range
            // for very long words.
            errPos = int(std::min<std::size_t>(i, 1u << 30)) + 1;
            return 0;
        }
    }
    return negative ? -v : v;
}

// Exactly one separating blank, when there is one.
void SkipSeparator(std::string_view line, std::size_t& pos) {
    if (pos < line.size() && line[pos] == ' ') ++pos;
}

std::string TakeText(std::string_view line, std::size_t& pos, std::int64_t length) {
    // A length beyond the rest of the line takes only what is left, and a negative one takes
    // nothing, so a damaged line never reads past its end.
    const auto n = std::size_t(std::clamp<std::int64_t>(length, 0, std::int64_t(line.size() - pos)));
    const std::string text(line.substr(pos, n));
    pos += n;
    return text;
}

}  // namespace

void ReadBackUpLine(std::string_view line, TBackUpRec& rec, const TBadNumber& bad) {
    std::size_t pos = 0;
    const std::string_view first = NextWord(line, pos);
    // Only the first character of the first word is the kind; an empty or all-blank line gives the
    // kind ' '.
    rec.Kind = first.empty() ? ' ' : first[0];
    std::int64_t values[6] = {};
    for (int w = 0; w < 6; ++w) {
        const std::string_view word = NextWord(line, pos);
        int errPos = 0;
        values[w] = ToNumber(word, w == 0, errPos);
        // Word numbers count the kind word as 1, so the page id is word 2 and is the only word
        // read as hexadecimal.
        if (errPos != 0 && bad) bad(w + 2, kFields[w], word, errPos, w == 0);
    }
    rec.PageID = std::uint32_t(values[0]);
    rec.KStr = std::int32_t(values[1]);
    rec.BackLines = std::int32_t(values[2]);
    rec.JumpLines = std::int32_t(values[3]);
    // The texts are taken by their written lengths, not up to a blank, so SS and SF may hold
    // blanks themselves.
    SkipSeparator(line, pos);
    rec.Texts.Text = TakeText(line, pos, values[4]);
    SkipSeparator(line, pos);
    rec.Texts.Marks = TakeText(line, pos, values[5]);
}

std::vector<std::string> BackUpLines(const std::vector<std::unique_ptr<TBackUpRec>>& list) {
    std::vector<std::array<std::string, 6>> cells;
    std::array<std::size_t, 6> widths{};
    cells.reserve(list.size());
    for (const auto& rec : list) {
        std::array<std::string, 6> c{IntToHexStr(rec->PageID),
                                     IntToDec(rec->KStr),
                                     IntToDec(rec->BackLines),
                                     IntToDec(rec->JumpLines),
                                     IntToDec(std::int64_t(rec->SS().size())),
                                     IntToDec(std::int64_t(rec->SF().size()))};
        for (char& ch : c[0]) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // The first pass finds each column's widest cell; the lines are built only after all
        // widths are known.
        for (std::size_t k = 0; k < 6; ++k) widths[k] = std::max(widths[k], c[k].size());
        cells.push_back(std::move(c));
    }
    std::vector<std::string> lines;
    lines.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string s(1, list[i]->Kind);
        // Page ids "a" and "1f3" give a column of width 3 and the cells "  a" and "1f3"; NextWord
        // skips the padding blanks again when the line is read back.
        for (std::size_t k = 0; k < 6; ++k) s += ' ' + std::string(widths[k] - cells[i][k].size(), ' ') + cells[i][k];
        // One blank before each text, matching the single blank that SkipSeparator takes on
        // reading.
        s += ' ' + list[i]->SS() + ' ' + list[i]->SF();
        lines.push_back(std::move(s));
    }
    return lines;
}

}  // namespace yve
