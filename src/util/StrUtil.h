// Stateless routines over byte strings and numbers shared by every unit: number texts,
// word scanning, the cells of "|"-separated table lines, fixed-width fields, and the
// key=value and <tag> syntax. Strings hold single bytes in whatever code page the caller
// works in; every position is 1-based, 0 meaning "before the first character".
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace yve {

// ---- Text to numbers ----

// Reads the digits of the base at the front of text into value (an unsigned type); the
// number of characters read, 0 when there are none or the value does not fit.
template <class T>
std::size_t ReadDigits(std::string_view text, T& value, int base = 10) {
    static_assert(std::is_unsigned_v<T>);
    const char* const first = text.data();
    T v{};
    const auto [end, ec] = std::from_chars(first, first + text.size(), v, base);
    if (ec != std::errc()) return 0;
    value = v;
    return std::size_t(end - first);
}

// The whole text as a number of the base: an optional sign (a minus only for signed
// types), then digits and nothing else; nullopt for anything else or a value outside T.
template <class T>
std::optional<T> ParseNumber(std::string_view text, int base = 10) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    if (text.empty() || ReadDigits(text, magnitude, base) != text.size()) return std::nullopt;
    using TLimits = std::numeric_limits<T>;
    if (negative && magnitude != 0) {
        if (!TLimits::is_signed || magnitude > std::uint64_t(TLimits::max()) + 1) return std::nullopt;
        return T(-std::int64_t(magnitude - 1) - 1);  // the most negative value too
    }
    if (magnitude > std::uint64_t(TLimits::max())) return std::nullopt;
    return T(magnitude);
}

// A number as settings files and edit fields write it: an optional sign, then decimal
// digits, or hexadecimal ones after "$" or "0x". Decimal numbers fit a signed 32-bit value,
// hexadecimal ones may use all 32 bits; the sign applies to either. nullopt for anything
// else, an empty text included.
std::optional<std::int64_t> ParseDecOrHex(std::string_view text);

// A text that is not a decimal number.
struct EConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Trims blanks at both ends; "" gives 0; a malformed number throws EConvertError.
int StrToIntTrim(const std::string& text);
// The same without the exception: false (and value 0) for a malformed number.
bool TryStrToIntTrim(const std::string& text, int& value);
// High shifted left by 16, or-ed with the low 16 bits of low.
std::int32_t MakeLong(std::int32_t low, std::int32_t high);
void SwapInt(int& a, int& b);

// ---- Numbers to text ----

// Decimal with a leading "-" for negatives.
std::string IntToDec(std::int64_t v);
// Upper-case hexadecimal of the 32-bit value, no leading zeros, no prefix.
std::string IntToHexStr(std::uint32_t v);
// Decimal right-aligned with spaces in a field of the width; a longer number is not cut.
std::string IntToWidth(std::int64_t v, int width);
// Digits of |v| padded with "0" on the left to the width; with more digits than the width
// only the last width digits remain (12345 in width 3 gives "345"). The sign is dropped.
std::string IntToZeroPad(std::int64_t v, int width);

// ---- Searching and words (only the space, 0x20, separates words) ----

// Position of the first occurrence of needle at or after start (below 1 counts as 1); 0 if none.
int PosFrom(std::string_view needle, std::string_view text, int start);
// Move i forward while it is inside the text and on a space / not on a space.
void SkipBlanks(std::string_view text, int& i);
void SkipWord(std::string_view text, int& i);
// Move i back while it is at least 1 and on a space / not on a space.
void SkipBlanksBack(std::string_view text, int& i);
void SkipWordBack(std::string_view text, int& i);
// Skips blanks, then returns the word that follows; i is left just after the word.
std::string NextWord(std::string_view text, int& i);
// The n-th word (from 1); empty for n below 1 or past the last word.
std::string WordN(std::string_view text, int n);
// 1 plus the number of spaces (an empty text gives 1; two spaces in a row count twice).
int WordCount(std::string_view text);
// The text without its last word and the spaces around it ("a b c " gives "a b").
std::string DropLastWord(std::string_view text);

// Removes characters up to and including the space (blanks and control characters) from
// both ends.
std::string Trim(std::string_view text);

// ---- Table cells ----

// Cell n of a separated line: cell 0 is the text before the first separator, cell k the
// text after the k-th separator up to the next one or the end. Asking past the last
// separator repeats the last cell, so in "a|b" cells 1, 2, 3 are all "b", while in a
// line ending with the separator every cell past the end is empty.
std::string GetFldRaw(std::string_view text, char sep, int n);
// The same cell, trimmed.
std::string GetFld(std::string_view text, char sep, int n);

// ---- Fixed-width fields (a width below 1 gives the empty string) ----

// Left-aligned: padded with spaces on the right; a longer text keeps its first width - 1
// characters followed by "*".
std::string PadCut(std::string_view text, int width);
// Right-aligned: padded with spaces on the left; a longer text becomes "*" followed by its
// last width - 1 characters, so the field keeps its width and the low digits of a number.
std::string PadCutLeft(std::string_view text, int width);
// A longer text is cut to its first width characters (no "*"). Otherwise, with n spare
// places: mode -2 one space, the text, n - 1 spaces; -1 left-aligned; 0 centred (the odd
// space to the right); 1 right-aligned; 2 n - 1 spaces, the text, one space. Any other
// mode aligns left.
std::string AlignFld(std::string_view text, int width, std::int8_t mode);

// ---- key=value and <tags> ----

// The text before the first "=", or the whole text without one.
std::string KeyOf(std::string_view text);
// The text after the first "=", or empty without one.
std::string ValueOf(std::string_view text);
// The inside of "<...>" (at least two characters); any other text unchanged.
std::string StripAngles(std::string_view text);
// "<key>" for an empty value, else "<key=value>".
std::string MakeTag(std::string_view key, std::string_view value);

// Reads the next token of a text with embedded tags, up to position last. pos points at
// the last character already consumed (start with 0). A tag gives its inside ("F.SIZE=12")
// with isTag set and pos left on its ">" (past last when the tag is not closed); plain
// text gives the characters up to the next "<" with pos on the last of them. At the end
// the token is empty, isTag false.
void NextTagToken(std::string_view text, int last, int& pos, bool& isTag, std::string& token);
// Scans the tags that follow pos: the first tag whose key equals key exactly gets the new
// value; when the scan meets plain text (or the end) first, the tag is inserted after that
// plain text (or at the end). pos is left on the ">" of the tag written.
void SetTag(int& pos, std::string& text, std::string_view key, std::string_view value);
// Puts MakeTag(key, value) followed by the decimal number right after the character at
// pos (0: at the front; past the end: at the end).
void InsertTagAt(int pos, std::string& text, std::string_view key, std::string_view value, int number);

// The last min(count, length) characters.
std::string RightStr(const std::string& text, int count);
// Latin letters raised; every other byte as it is.
std::string UpperAscii(const std::string& text);

}  // namespace yve
