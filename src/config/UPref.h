// The plain-text preferences: page size, margins, font and the background colours with
// which plain text is laid out and drawn. They live in the hand-editable data file
// "Plain.txt", ten lines, each value line a run of "|" fields followed by a comment.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "platform/Font.h"
#include "platform/Geometry.h"

namespace yve {

// The preference values as one block, copied whole by the page framer. Lengths are
// screen pixels at 96 pixels per inch.
struct TPlain {
    std::int32_t PageWidth = 0;
    std::int32_t PageHeight = 0;
    TRect TextArea;  // left and top margin; right and bottom edge of the text
    TRect WorkRect;  // the layout's working copy of TextArea, reset on every load
    TFont* Font = nullptr;  // the main window's own font object, not a copy
    bool AutoWide = true;   // no width limit: lines are not broken at the right margin
    TColor ROnlyBkColor = 0;
    TColor RWBkColor = 0;
};

// Millimetres to pixels and back at 96 pixels per inch, rounded to the nearest integer
// (half away from zero). A length too large for 32 bits stops at the largest one.
std::int32_t MmToPx(std::int64_t mm);
std::int32_t PxToMm(std::int64_t px);

// A value line of Plain.txt that cannot be read; Load answers it with the defaults.
struct TPlainFormatError : std::runtime_error {
    explicit TPlainFormatError(const char* what, int line = 0) : std::runtime_error(what), Line(line) {}
    int Line;  // the line of the file (1 to 10), once ParsePlain knows it
};

class TPref {
public:
    // The largest length in millimetres and font size in points that is used as read
    // (and likewise below its negative): no page or font of such a size can be meant,
    // and beyond it the pixel values would no longer convert back to the numbers read.
    static constexpr std::int32_t kLargestValue = 1000000;

    // windowFont is the main window's font, which loading changes and saving reads
    // back; without one the preferences keep a font of their own.
    explicit TPref(TFont* windowFont = nullptr);

    TPlain Plain;

    // Reads Plain.txt, writing the defaults first when it is missing. A malformed file is
    // kept as Plain.txt.bad and replaced by the defaults, and the user is told which line
    // could not be read. Stops the program when even the defaults cannot be read.
    void Load();
    // Writes the current values (and the main window's font) to Plain.txt. A file that
    // cannot be written is reported; nothing is saved and the program goes on.
    void Save();
    // Reads the ten lines from Saver's open data file. Out-of-range values are reported
    // and used (beyond kLargestValue they are held there); a field that is no number
    // throws TPlainFormatError with its line.
    void ParsePlain();
    // Writes the ten default lines; stops the program when the file cannot be created.
    void WriteDefaults();

private:
    // ParsePlain's work; lineNo counts the lines read, for the error.
    void ParseLines(int& lineNo);
    std::unique_ptr<TFont> ownFont_;
    TFont* windowFont_ = nullptr;
};

}  // namespace yve
