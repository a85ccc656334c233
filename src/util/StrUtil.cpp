/*
 * Implements stateless text and number routines: numbers written as fixed texts, 1-based word and
 * search positions, cells of separated lines, fixed-width fields and tag texts. Digits and
 * Magnitude build every decimal text, and only IntToDec (and IntToWidth through it) adds a sign.
 * The tag routines build on one another: NextTagToken walks a text token by token, SetTag uses it
 * to find or place a tag, and both rely on MakeTag and KeyOf. Parsing goes through ReadDigits and
 * ParseNumber from the header.
 */
#include "util/StrUtil.h"

#include <algorithm>
#include <utility>

namespace yve {

namespace {

// Only the space is removed here, unlike Trim, so TryStrToIntTrim fails on a number followed by a
// tab.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

int Len(std::string_view s) { return static_cast<int>(s.size()); }

// The magnitude of v as unsigned, safe for the most negative value.
std::uint64_t Magnitude(std::int64_t v) {
    // The negation is done in unsigned arithmetic, which wraps instead of overflowing, so the most
    // negative 64-bit value gives 2^63.
    return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

std::string Digits(std::uint64_t m) {
    // A 64-bit value needs at most 20 digits. The digits come out lowest first and are then
    // reversed, and the do loop writes "0" for zero.
    char buf[24];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    std::reverse(buf, buf + n);
    return std::string(buf, n);
}

// Every byte up to 0x20 counts as blank, control characters included; because the comparison is
// unsigned, bytes above 0x7F are not blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// ---- Numbers to text ----

std::string IntToDec(std::int64_t v) { return v < 0 ? "-" + Digits(Magnitude(v)) : Digits(Magnitude(v)); }

std::string IntToHexStr(std::uint32_t v) {
    static const char kHex[] = "0123456789ABCDEF";
    // Eight places hold the eight nibbles of a 32-bit value; 0x1F0 gives "1F0".
    char buf[8];
    int n = 0;
    do {
        buf[n++] = kHex[v & 0xF];
        v >>= 4;
    } while (v != 0);
    std::reverse(buf, buf + n);
    return std::string(buf, n);
}

std::string IntToWidth(std::int64_t v, int width) {
    std::string s = IntToDec(v);
    if (Len(s) < width) s.insert(0, width - Len(s), ' ');
    return s;
}

std::string IntToZeroPad(std::int64_t v, int width) {
    if (width <= 0) return {};
    std::string s = Digits(Magnitude(v));
    // Cutting keeps the low digits: for 12345 in width 3 the substring starts at index 2.
    if (Len(s) > width) return s.substr(s.size() - width);
    s.insert(0, width - Len(s), '0');
    return s;
}

// ---- Searching and words ----

int PosFrom(std::string_view needle, std::string_view text, int start) {
    if (needle.empty()) return 0;
    if (start < 1) start = 1;
    if (start > Len(text)) return 0;
    // The 1-based start becomes a 0-based index, and the hit goes back to 1-based: "b" in "abcb"
    // from 3 searches from index 2, finds index 3 and returns 4.
    const auto at = text.find(needle, start - 1);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Each skip stops as soon as i leaves 1..length, so an i of 0 or one past the end comes back
// unchanged.
void SkipBlanks(std::string_view text, int& i) {
    while (i >= 1 && i <= Len(text) && text[i - 1] == ' ') ++i;
}

void SkipWord(std::string_view text, int& i) {
    while (i >= 1 && i <= Len(text) && text[i - 1] != ' ') ++i;
}

void SkipBlanksBack(std::string_view text, int& i) {
    while (i >= 1 && i <= Len(text) && text[i - 1] == ' ') --i;
}

void SkipWordBack(std::string_view text, int& i) {
    while (i >= 1 && i <= Len(text) && text[i - 1] != ' ') --i;
}

std::string NextWord(std::string_view text, int& i) {
    SkipBlanks(text, i);
    const int start = i;
    SkipWord(text, i);
    // When no word is in range, the result is empty. In "  ab cd" from 1, the blanks take i to 3,
    // "ab" is taken and i ends at 5.
    if (start < 1 || start > Len(text)) return {};
    return std::string(text.substr(start - 1, i - start));
}

std::string WordN(std::string_view text, int n) {
    std::string word;
    int i = 1;
    // The loop stops at the first empty word, so any n past the last word gives empty, and an n
    // below 1 never enters the loop.
    for (int k = 0; k < n; ++k) {
        word = NextWord(text, i);
        if (word.empty()) break;
    }
    return word;
}

int WordCount(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), ' ')); }

std::string DropLastWord(std::string_view text) {
    // For "a b c " from 6, the blanks go back to 5, the word back to 4 and the blanks back to 3,
    // leaving the first three characters, "a b".
    int i = Len(text);
    SkipBlanksBack(text, i);
    SkipWordBack(text, i);
    SkipBlanksBack(text, i);
    return std::string(text.substr(0, i));
}

std::string Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

// ---- Table cells ----

std::string GetFldRaw(std::string_view text, char sep, int n) {
    std::size_t offset = 0;  // index just after the separator the cell follows
    // For "a|b" with n = 2, the first separator moves offset to 2. The second search fails and the
    // loop stops, so the cell from 2 to the end, "b", is returned.
    for (int k = 0; k < n; ++k) {
        const auto at = text.find(sep, offset);
        if (at == std::string_view::npos) break;  // the offset stays: the last cell repeats
        offset = at + 1;
    }
    const auto end = text.find(sep, offset);
    return std::string(text.substr(offset, end == std::string_view::npos ? std::string_view::npos : end - offset));
}

std::string GetFld(std::string_view text, char sep, int n) { return Trim(GetFldRaw(text, sep, n)); }

// ---- Fixed-width fields ----

std::string PadCut(std::string_view text, int width) {
    if (width <= 0) return {};
    // "abcdef" in width 4 gives "abc*".
    if (Len(text) > width) return std::string(text.substr(0, width - 1)) + "*";
    std::string s(text);
    s.append(width - Len(text), ' ');
    return s;
}

std::string PadCutLeft(std::string_view text, int width) {
    if (width <= 0) return {};
    // "12345" in width 3 gives "*45".
    if (Len(text) > width) return "*" + std::string(text.substr(text.size() - (width - 1)));
    return std::string(width - Len(text), ' ') + std::string(text);
}

std::string AlignFld(std::string_view text, int width, std::int8_t mode) {
    // Any text with a negative width lands here and gives empty, so n below is never negative.
    if (Len(text) > width) return std::string(text.substr(0, std::max(width, 0)));
    const int n = width - Len(text);
    if (n == 0) return std::string(text);
    int before;
    switch (mode) {
        case -2: before = 1; break;
        // With 5 spare places, centring puts 2 spaces before the text and 3 after.
        case 0: before = n / 2; break;
        case 1: before = n; break;
        case 2: before = n - 1; break;
        default: before = 0; break;  // -1 and anything unknown: left-aligned
    }
    return std::string(before, ' ') + std::string(text) + std::string(n - before, ' ');
}

// ---- key=value and <tags> ----

std::string KeyOf(std::string_view text) { return std::string(text.substr(0, text.find('='))); }

std::string ValueOf(std::string_view text) {
    const auto eq = text.find('=');
    return eq == std::string_view::npos ? std::string() : std::string(text.substr(eq + 1));
}

std::string StripAngles(std::string_view text) {
    // "<>" gives the empty string.
    if (text.size() >= 2 && text.front() == '<' && text.back() == '>') return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

std::string MakeTag(std::string_view key, std::string_view value) {
    std::string tag = "<";
    tag += key;
    if (!value.empty()) {
        tag += '=';
        tag += value;
    }
    tag += '>';
    return tag;
}

void NextTagToken(std::string_view text, int last, int& pos, bool& isTag, std::string& token) {
    token.clear();
    isTag = false;
    last = std::min(last, Len(text));
    // pos moves to the first character not yet consumed, 1-based; a negative pos counts as 0.
    pos = std::max(pos, 0) + 1;
    if (pos > last) return;
    // The character at pos decides the kind of token: "<" opens a tag read up to ">", and anything
    // else is plain text read up to the next "<".
    const char stop = text[pos - 1] == '<' ? '>' : '<';
    if (stop == '>') {
        isTag = true;
        if (++pos > last) return;
    }
    int end = pos;
    while (end <= last && text[end - 1] != stop) ++end;
    if (!isTag && end == pos) {  // nothing taken
        --pos;
        return;
    }
    // Trace "ab<K=1>" with last 7: from pos 0 the plain text "ab" is taken and pos ends on 2. The
    // next call starts at "<", takes "K=1" and leaves pos on 7, and the third call finds nothing.
    token.assign(text.substr(pos - 1, end - pos));
    // A tag leaves pos on its ">" (or past last); plain text on its last character.
    pos = isTag ? end : end - 1;
}

void SetTag(int& pos, std::string& text, std::string_view key, std::string_view value) {
    const std::string tag = MakeTag(key, value);
    const int last = Len(text);
    int p = std::max(pos, 0);
    bool isTag = false;
    std::string token;
    for (;;) {
        // As a 0-based index, before is where the next token starts; after a tag, p is the 1-based
        // position of its ">", which as a 0-based index is just past it.
        const int before = std::min(p, last);  // the tag's "<" is the next character
        NextTagToken(text, last, p, isTag, token);
        if (!isTag) {
            const int at = std::min(p, last);
            // A plain token left p on its last character, so the 0-based index p is just after
            // that text, and the new tag goes between it and whatever followed.
            text.insert(at, tag);
            pos = at + Len(tag);
            return;
        }
        if (KeyOf(token) == key) {
            // The old tag is replaced whole, angles included; an unclosed tag runs to the end and
            // is replaced up to the end.
            text.replace(before, std::min(p, last) - before, tag);
            pos = before + Len(tag);
            return;
        }
    }
}

void InsertTagAt(int pos, std::string& text, std::string_view key, std::string_view value, int number) {
    // A pos of 0 inserts before the first character; a pos past the end appends.
    const int at = std::clamp(pos, 0, Len(text));
    text.insert(at, MakeTag(key, value) + IntToDec(number));
}

// ---- Text to numbers, small helpers ----

std::string RightStr(const std::string& text, int count) {
    if (count <= 0) return {};
    const std::size_t n = std::min<std::size_t>(std::size_t(count), text.size());
    return text.substr(text.size() - n);
}

std::string UpperAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool TryStrToIntTrim(const std::string& text, int& value) {
    // value is set to 0 before anything is checked, so a failed parse leaves 0 and an all-space
    // text succeeds with 0.
    value = 0;
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty()) return true;
    const std::optional<int> v = ParseNumber<int>(trimmed);
    if (!v) return false;
    value = *v;
    return true;
}

std::optional<std::int64_t> ParseDecOrHex(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t value = 0;
    // ReadDigits must consume the whole rest, so a second prefix or a sign after the prefix stops
    // it early and the text fails.
    if (text.empty() || ReadDigits(text, value, base) != text.size()) return std::nullopt;
    // Decimal allows one more below zero than above: "-2147483648" passes but "2147483648" does
    // not. Hexadecimal allows a magnitude up to 0xFFFFFFFF, so "-$FFFFFFFF" gives -4294967295.
    const std::uint64_t limit =
        base == 16 ? 0xFFFFFFFFull : std::uint64_t(std::numeric_limits<std::int32_t>::max()) + negative;
    if (value > limit) return std::nullopt;
    return negative ? -std::int64_t(value) : std::int64_t(value);
}

int StrToIntTrim(const std::string& text) {
    int v = 0;
    if (!TryStrToIntTrim(text, v)) throw EConvertError("'" + text + "' is not a valid integer value");
    return v;
}

std::int32_t MakeLong(std::int32_t low, std::int32_t high) {
    // low -1 with high 0 gives 65535: only the low 16 bits of low survive, and the upper bits of
    // high are shifted out.
    return std::int32_t((std::uint32_t(high) << 16) | (std::uint32_t(low) & 0xFFFFu));
}

void SwapInt(int& a, int& b) { std::swap(a, b); }

}  // namespace yve
