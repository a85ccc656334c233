// Reading a link out of a line: the file name or address that Enter opens and Start hands
// to the desktop. A listing line carries its link after the marker column; in any other
// text the link is the word or the quoted span under the caret.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yve {

struct TURL {
    std::string Scheme = "file";  // at most 6 characters; a longer scheme keeps its last 6
    std::string S;                // the name or address; empty: no link
    std::int32_t Line = 0;        // a line and a column written after a listing link, 0 when absent
    std::int32_t Column = 0;
    std::string Rest;             // the rest of a text line after the name, trimmed
};

// The line itself, or for a line too long for any name, the part of it around the
// column (which then counts from the part's start).
std::string LineAround(std::string_view line, std::int64_t& column);

// The link of a listing line, read from the column on (1-based). A line shorter than the
// column gives no link. "." and an empty link name the listing itself, ".." the
// parent's.
TURL ParseListLine(const std::string& line, int column);
// The link of a line of text under the caret's column: the word there, or the span
// between separators ('"', '*', '?', '|') that holds it, whichever names an existing
// file (relative names from the current directory; a missing name is tried with the
// default extension ext too). A name after "scheme://" other than file is taken as it is.
// A missing name tried with the extension is said in a box unless tell is false.
TURL ParseTextLine(const std::string& line, const std::string& ext, int column, bool tell = true);

}  // namespace yve
