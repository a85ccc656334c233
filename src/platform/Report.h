// The program's reporting channel: warnings for the user and flag-gated traces for the
// developer. Every layer may reach it; the boxes go through the message sink, and the
// information line registers itself as the echo target once it exists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yve {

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
using TDisplayConversion = std::string (*)(std::string_view);
void SetDisplayConversion(TDisplayConversion convert);
std::string ToDisplay(const std::string& text);

}  // namespace yve
