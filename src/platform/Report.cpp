/*
 * Holds the global trace switches and the registrations that reporting depends on: the echo target
 * and the display conversion. Warn always shows a box and then echoes the text to the target if
 * one is registered. Tras checks the flag range, the flag bit and the target before choosing
 * between the information field and a box.
 */
#include "platform/Report.h"

#include "platform/AnsiText.h"
#include "platform/Messages.h"

namespace yve {

// Bit N on enables traces for flag N. It starts at zero, so all traces start off.
std::uint32_t TrasFlags = 0;

namespace {
TTraceTarget* gTarget = nullptr;
TDisplayConversion gDisplayConversion = nullptr;
}  // namespace

void SetTraceTarget(TTraceTarget* target) { gTarget = target; }
TTraceTarget* TraceTarget() { return gTarget; }
void SetDisplayConversion(TDisplayConversion convert) { gDisplayConversion = convert; }

// Without a conversion, the text is shown unchanged.
std::string ToDisplay(const std::string& text) { return gDisplayConversion ? gDisplayConversion(text) : text; }

void Warn(const std::string& text) {
    ShowMessageBox("Предупреждение или Напоминание"_w, "W:" + text);
    if (gTarget) gTarget->SetFieldText("TS", "W:" + ToDisplay(text));
}

void TrasBox(const std::string& text) { ShowMessageBox("Трассировка"_w, text); }

void Tras(int flag, const std::string& text) {
    // Only flags 0 to 31 fit the 32-bit TrasFlags, and shifting by 32 or more would be undefined.
    // A flag of 32 produces a warning and is dropped.
    if (flag < 0 || flag > 31) {
        Warn("0<" + std::to_string(flag) + "<31 :Ошибочный параметр для TRAS"_w);
        return;
    }
    // With TrasFlags = 0x20, only flag 5 passes: (0x20 >> 5) & 1 = 1.
    if (((TrasFlags >> flag) & 1u) == 0) return;
    if (!gTarget) return;
    if (gTarget->InfActive())
        gTarget->SetFieldText("TS", ToDisplay(text));
    else
        TrasBox(text);
}

}  // namespace yve
