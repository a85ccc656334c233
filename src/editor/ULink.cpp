#include "editor/ULink.h"

#include <algorithm>

#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "util/StrUtil.h"

namespace yve {

namespace {

bool IsSeparator(char c) { return c == '"' || c == '*' || c == '?' || c == '|'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsNameChar(char c) { return !IsSeparator(c) && !IsBlank(c); }

bool IsNumber(const std::string& word) {
    int n = 0;
    return !word.empty() && TryStrToIntTrim(word, n);
}

int ToNumber(const std::string& word) {
    int n = 0;
    TryStrToIntTrim(word, n);
    return n;
}

std::string LastWord(const std::string& s) {
    const auto blank = s.rfind(' ');
    return blank == std::string::npos ? s : s.substr(blank + 1);
}

std::string KeepLast6(const std::string& scheme) { return scheme.size() > 6 ? scheme.substr(scheme.size() - 6) : scheme; }

// One candidate of a text line: a name, maybe with its scheme.
struct TCandidate {
    std::string Name;
    std::string Scheme;  // "" when none was seen
    bool Accepted = false;
};

// Splits "scheme://rest", settles the scheme and, for files, checks that the name exists
// (as it is, or with the default extension). An empty name is no link and says nothing.
void Try(TCandidate& c, const std::string& ext, const std::string& warnPrefix, bool tell) {
    if (const auto at = c.Name.find("://"); at != std::string::npos) {
        c.Scheme = c.Name.substr(0, at);
        c.Name = c.Name.substr(at + 3);
    }
    if (c.Scheme.empty() || UpperAscii(c.Scheme) == "FILE") c.Scheme = "file";
    if (c.Name.empty()) return;
    if (c.Scheme != "file") {
        c.Accepted = true;
        return;
    }
    if (PathExists(c.Name)) {
        c.Accepted = true;
        return;
    }
    if (tell) Warn(warnPrefix + c.Name + ext);
    if (!ext.empty() && PathExists(c.Name + ext)) {
        c.Name += ext;
        c.Accepted = true;
    }
}

}  // namespace

std::string LineAround(std::string_view line, std::int64_t& column) {
    // A name is never this long: a longer line is read only this far either side of the
    // column, so Enter on a line of gigabytes copies no more than this.
    constexpr std::int64_t kReach = 64 * 1024;
    if (std::int64_t(line.size()) <= 2 * kReach) return std::string(line);
    const auto from = std::clamp<std::int64_t>(column - 1 - kReach, 0, std::int64_t(line.size()));
    column -= from;
    return std::string(line.substr(std::size_t(from), std::size_t(2 * kReach)));
}

TURL ParseListLine(const std::string& line, int column) {
    TURL url;
    if (column < 1 || column > int(line.size())) return url;
    const std::string s = Trim(std::string_view(line).substr(std::size_t(column - 1)));
    std::string name;
    std::string rest;
    const auto q1 = s.find('"');
    const auto q2 = q1 == std::string::npos ? q1 : s.find('"', q1 + 1);
    if (q2 != std::string::npos) {
        name = s.substr(q1 + 1, q2 - q1 - 1);
        rest = s.substr(q2 + 1);
    } else if (s.find(' ') == std::string::npos || FileExists(s)) {
        name = s;
    } else {
        // A line and a column may follow the name: up to two numbers come off its end.
        name = s;
        for (int k = 0; k < 2 && IsNumber(LastWord(name)) && name.find(' ') != std::string::npos; ++k)
            name = DropLastWord(name);
        rest = s.substr(name.size());
    }
    url.Line = ToNumber(WordN(rest, 1));
    url.Column = ToNumber(WordN(rest, 2));
    if (name == "." || name.empty())
        name = "MICROS.DIR";
    else if (name == "..")
        name = "../MICROS.DIR";
    url.S = name;
    Tras(qbDirer, "aURL.S=" + name);
    return url;
}

TURL ParseTextLine(const std::string& line, const std::string& ext, int column, bool tell) {
    TURL url;
    const int len = int(line.size());
    if (len == 0) return url;
    auto at = [&](int i) { return line[std::size_t(i - 1)]; };

    int p = std::clamp(column, 1, len);
    while (p < len && IsBlank(at(p))) ++p;
    // A caret on the blanks that end a line takes the last word before them.
    while (p > 1 && IsBlank(at(p))) --p;
    if (IsBlank(at(p))) return url;  // a line of blanks

    int e1 = p;
    while (e1 < len && IsNameChar(at(e1))) ++e1;
    if (!IsNameChar(at(e1))) --e1;
    int e2 = std::max(e1, 1);
    while (e2 < len && !IsSeparator(at(e2))) ++e2;
    const bool quoteAfter = at(e2) == '"';
    if (IsSeparator(at(e2))) --e2;
    int b1 = p;
    while (b1 > 1 && IsNameChar(at(b1))) --b1;
    if (!IsNameChar(at(b1))) ++b1;
    int b2 = std::min(b1, len);
    while (b2 > 1 && !IsSeparator(at(b2))) --b2;
    const bool quoteBefore = at(b2) == '"';
    if (IsSeparator(at(b2))) ++b2;

    TCandidate word{e1 >= b1 ? line.substr(std::size_t(b1 - 1), std::size_t(e1 - b1 + 1)) : std::string(), {}};
    TCandidate span{e2 >= b2 ? Trim(std::string_view(line).substr(std::size_t(b2 - 1), std::size_t(e2 - b2 + 1)))
                             : std::string(),
                    {}};
    // A scheme written just before the separator that opens the span: http://"a b.html".
    if (b2 > 2) {
        const int end = b2 - 2;
        int k = end;
        while (k > 1 && IsNameChar(at(k - 1))) --k;
        if (IsNameChar(at(end))) {
            const std::string prefix = line.substr(std::size_t(k - 1), std::size_t(end - k + 1));
            if (prefix.size() >= 3 && prefix.compare(prefix.size() - 3, 3, "://") == 0)
                span.Scheme = prefix.substr(0, prefix.size() - 3);
        }
    }
    const std::string spanPrefix = "\""_w + "файл+расширение"_w + "\" = ";
    const std::string wordPrefix = "_файл+расширение_ = "_w;
    const bool quoted = quoteBefore && quoteAfter;
    if (quoted) {
        Try(span, ext, spanPrefix, tell);
        if (!span.Accepted) Try(word, ext, wordPrefix, tell);
    } else {
        Try(word, ext, wordPrefix, tell);
        if (!word.Accepted) Try(span, ext, spanPrefix, tell);
    }
    if (word.Accepted) {
        url.S = word.Name;
        url.Scheme = KeepLast6(word.Scheme);
        url.Rest = Trim(std::string_view(line).substr(std::size_t(e1)));
    } else if (span.Accepted) {
        url.S = span.Name;
        url.Scheme = KeepLast6(span.Scheme);
        url.Rest = Trim(std::string_view(line).substr(std::size_t(std::min(e2, len))));
    }
    return url;
}

}  // namespace yve
