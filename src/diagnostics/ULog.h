// The program's reporting channel: warnings for the user, flag-gated traces for the
// developer, the trace-flag file, and small drawing and geometry routines shared by the
// editor, the information line and the main window.
#pragma once

#include <cstdint>
#include <string>

namespace yve {

class TCoderInf;

// Trace flags: bit N of TrasFlags switches the traces of one subsystem.
enum : int {
    qbInput = 0,
    qbTRAS = 1,
    qbTxtShopFileLoad = 2,
    qbInf = 3,
    qbFiler = 4,
    qbKbMouse = 5,
    qbTemp = 6,
    qbErr = 7,
    qbWarn = 8,
    qbPager = 9,
    qbPgOne = 10,
    qbSetPg = 11,
    qbDirer = 12,
    qbMacro = 13,
    qbBackUp = 14,
    qbStacker = 15,
    qbSeeker = 16,
    qbSizez = 20,
};

extern std::uint32_t TrasFlags;

// Shows a modal warning box ("W:" + text); then echoes it in the info field "TS" when
// the information line exists.
void Warn(const std::string& text);
// A trace line under a flag: shown only when the flag is on and the editor's information
// line exists (in field "TS" when it is active, else in a box).
void Tras(int flag, const std::string& text);
// A modal box captioned "Трассировка".
void TrasBox(const std::string& text);
// Reads the trace flags from Tras.txt, writing the default file first when it is missing.
void LoadTras();
// The default content of Tras.txt, one string per line.
const char* const* DefaultTrasLines(int& count);

// Where warnings and traces are echoed: the editor's information line registers itself
// here once it exists, and unregisters (nullptr) when it goes.
class TTraceTarget {
public:
    virtual ~TTraceTarget() = default;
    virtual bool InfActive() const = 0;                     // the field table holds a field
    virtual void SetFieldText(const std::string& id, const std::string& text) = 0;
};
void SetTraceTarget(TTraceTarget* target);
TTraceTarget* TraceTarget();

// The conversion applied to texts shown in the information line (set by the application
// object; without one, texts are shown unconverted).
void SetDisplayCoder(const TCoderInf* coder);
std::string ToDisplay(const std::string& text);

}  // namespace yve

#include <stdexcept>

#include "platform/Geometry.h"
#include "platform/Keys.h"

namespace yve {

class TCanvas;

// A text that is not a decimal number.
struct EConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TColor ColorByName(const std::string& name);
std::string RightStr(const std::string& text, int count);
std::string UpperAscii(const std::string& text);
// Trims blanks at both ends; "" gives 0; a malformed number throws EConvertError.
int StrToIntTrim(const std::string& text);
// The same without the exception: false (and value 0) for a malformed number.
bool TryStrToIntTrim(const std::string& text, int& value);

void AddPoint(TPoint& p, const TPoint& offset);
void OffsetRect(TRect& r, const TPoint& offset);
std::int32_t MakeLong(std::int32_t low, std::int32_t high);

// Bits 0 to 6 of the number as the shift set of the keyboard and mouse.
TShiftState ShiftFromInt(int value);

bool PtInRectN(int x, int y, const TRect& r);
bool PtInRectP(const TPoint& p, const TRect& r);
void SwapInt(int& a, int& b);
int Distance(const TPoint& a, const TPoint& b);
// The full form of a file name: absolute and lexically normal.
std::string ExpandName(const std::string& fileName);

// Canvas routines; given no canvas they draw nothing and warn.
TRect CanvasSayRect(int column, const std::string& text, TCanvas* canvas);
void CanvasSay(int column, TColor background, const std::string& text, TCanvas* canvas);
void CanvasSayBits(int column, TColor on, TColor off, TCanvas* canvas, const std::string& text,
                   std::uint32_t bits);
void CanvasClear(TCanvas* canvas);
void FrameOutside(const TRect& r, TCanvas* canvas);
void FrameOutsideColor(const TRect& r, TCanvas* canvas, TColor color);

}  // namespace yve
