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
    using std::runtime_error::runtime_error;
};

class TPref {
public:
    // windowFont is the main window's font, which loading changes and saving reads
    // back; without one the preferences keep a font of their own.
    explicit TPref(TFont* windowFont = nullptr);

    TPlain Plain;

    // Reads Plain.txt, writing the defaults first when it is missing; a malformed file
    // is replaced by the defaults. Stops the program when even that cannot be read.
    void Load();
    // Writes the current values (and the main window's font) to Plain.txt. A file that
    // cannot be written is reported; nothing is saved and the program goes on.
    void Save();
    // Reads the ten lines from Saver's open data file. Out-of-range values are reported
    // and used; a field that is no number throws TPlainFormatError.
    void ParsePlain();
    // Writes the ten default lines; stops the program when the file cannot be created.
    void WriteDefaults();

private:
    std::unique_ptr<TFont> ownFont_;
    TFont* windowFont_ = nullptr;
};

}  // namespace yve
