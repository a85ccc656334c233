/*
 * Writes the editor's actions as time-stamped byte entries and reads them back in order. Every Put
 * method goes through SetMode, which writes an ESwitch byte and the mode letter only when the mode
 * changes, then the bytes via AddNow. Take hands out the bytes of the active replayed macro first,
 * and only then the log at ReadPos. StopRecording copies the bytes from the recording's opening
 * MacroRecord (found by RecordingStart) to the end into Macro, with one timing letter per byte,
 * and writes it to a file. Play pushes Macro onto the replay stack.
 */
#include "diagnostics/UMon.h"

#include "config/USaver.h"
#include "platform/AnsiText.h"
#include "platform/Report.h"
#include "util/yvTimer.h"

namespace yve {

namespace {
constexpr std::size_t kMonLogLine = 40;  // entries per line pair after the first

// The magnitude letter of the time between two stamps.
char TimeLetter(std::uint32_t stamp, std::uint32_t previous) {
    // The subtraction is done in uint32, so a stamp counter that wrapped still gives the forward
    // gap: 5 minus 0xFFFFFFFB is 10.
    return MagnitudeChar(std::int64_t(std::uint32_t(stamp - previous)));
}
}  // namespace

TMonLog::TMonLog(TMonOwner* owner) : Owner(owner) { Setup('C', kClientMonLog, 1); }

void TMonLog::PutByte(std::uint8_t b) {
    const char c = char(b);
    AddNow(std::string_view(&c, 1));
}

void TMonLog::SetMode(char mode) {
    // With the mode unchanged no switch is written, so a run of same-mode bytes carries no
    // markers.
    if (mode == WriteMode) return;
    // An unknown mode is refused with a warning, and WriteMode keeps its old value.
    if (mode != kModeCommand && mode != kModeChar && mode != kModeParam) {
        Warn("ветвь монитора "_w + std::string(1, mode) + " не предусмотрена!"_w);
        return;
    }
    // DoCom takes the byte after ESwitch as its new ReadMode, so the pair must be written in this
    // order.
    PutByte(std::uint8_t(ESwitch));
    PutByte(std::uint8_t(mode));
    WriteMode = mode;
}

// Writes a byte with no mode switch, in whatever mode is current.
void TMonLog::PutRaw(std::uint8_t b) { PutByte(b); }

void TMonLog::PutCommand(TCmd c) {
    SetMode(kModeCommand);
    PutByte(std::uint8_t(c));
}

void TMonLog::PutChar(std::uint8_t ch) {
    SetMode(kModeChar);
    PutByte(ch);
}

void TMonLog::PutParam(const std::string& text) {
    SetMode(kModeParam);
    for (const char c : text) PutByte(std::uint8_t(c));
}

void TMonLog::PutParamCmd(const std::string& text) {
    PutParam(text);
    // The parameter bytes precede the LogMon command, so the reader has the whole Param before the
    // command that uses it.
    PutCommand(TCmd::LogMon);
}

bool TMonLog::HasData() const { return Stack.Count() > 0 || std::size_t(ReadPos) < Entries.size(); }

std::uint8_t TMonLog::Take() {
    // A replayed macro takes priority, and ReadPos does not move while its bytes are handed out.
    if (Stack.Count() > 0) {
        TMacroStep& step = Stack.Active();
        ++step.KeyPos;
        const auto b = std::uint8_t(step.Keys[std::size_t(step.KeyPos - 1)]);
        // The queue is complete before the box, which lets the timer run the queue again.
        if (step.KeyPos >= step.KeyCount) Stack.Pop();
        Warn("Result =" + std::to_string(b));
        return b;
    }
    // Outside the log it returns 0 instead of reading past Entries.
    if (ReadPos < 0 || std::size_t(ReadPos) >= Entries.size()) return 0;
    return ByteAt(std::size_t(ReadPos++));
}

void TMonLog::MacroKey() {
    if (Owner && Owner->MacroRec)
        StopRecording();
    else
        Play();
}

std::int64_t TMonLog::RecordingStart() const {
    // Segments run from a switch to the next; the stretch before the first switch is in
    // command mode, the mode the editor starts the queue in.
    std::int64_t end = std::int64_t(Entries.size());
    for (;;) {
        std::int64_t sw = end - 1;
        while (sw >= 0 && ByteAt(std::size_t(sw)) != std::uint8_t(ESwitch)) --sw;
        const bool leading = sw < 0;
        // A segment's bytes start after the switch byte and its mode letter.
        const std::int64_t from = leading ? 0 : sw + 2;
        // `sw + 1 < end` excludes a switch that is the last byte of the stretch, whose mode letter
        // is not inside it.
        const bool commands = leading || (sw + 1 < end && ByteAt(std::size_t(sw + 1)) == kModeCommand);
        if (commands)
            for (std::int64_t i = from; i < end; ++i)
                if (ByteAt(std::size_t(i)) == std::uint8_t(TCmd::MacroRecord)) return i;
        // The stretch before the first switch is the last one to check; none held MacroRecord, so
        // there is no open recording.
        if (leading) return -1;
        end = sw;
    }
}

void TMonLog::StopRecording() {
    if (Owner) Owner->MacroRec = false;
    const std::int64_t start = RecordingStart();
    if (start < 0) {
        Warn("Макрокоманда ещё не открыта!!!"_w);
        return;
    }
    // The "M" commands that end and replay macros stay out; an "M" typed as text stays in.
    std::string keys, timings;
    std::uint32_t previous = 0;
    char mode = kModeCommand;
    bool afterSwitch = false;
    // The mode letter after a switch is kept as a key and also sets mode. Only Macro bytes in
    // command mode are skipped.
    for (std::size_t i = std::size_t(start); i < Entries.size(); ++i) {
        const std::uint8_t b = ByteAt(i);
        if (afterSwitch) {
            mode = char(b);
            afterSwitch = false;
        } else if (b == std::uint8_t(ESwitch)) {
            afterSwitch = true;
        } else if (b == std::uint8_t(TCmd::Macro) && mode == kModeCommand) {
            continue;
        }
        const std::uint32_t stamp = Entries[i].Stamp;
        // The first key gets '0'. A skipped Macro byte does not update previous, so its time is
        // folded into the next key's letter.
        timings += keys.empty() ? '0' : TimeLetter(stamp, previous);
        keys += char(b);
        previous = stamp;
    }
    // The macro object is reused, but every field is reset before filling.
    if (!Macro) Macro = std::make_unique<TMacro>();
    *Macro = TMacro{};
    Macro->Name = "Ma";
    Macro->Title = "Просто макро"_w;
    Macro->Keys = std::move(keys);
    Macro->Timings = std::move(timings);
    Macro->MacroMode = kModeCommand;
    Macro->EndStamp = previous;

    // The file holds four lines: name, title, keys and timings.
    if (!Saver.PickOut("MacroS")) {
        Warn("Невозможно записать файл макрокоманды <"_w + Saver.MainDir +
             TSaver::DataFileName("Macro") + ">");
        return;
    }
    for (const std::string* line : {&Macro->Name, &Macro->Title, &Macro->Keys, &Macro->Timings})
        Saver.OutFile.WriteLn(*line);
    Saver.CloseOut();  // warns when the file could not be completed
}

void TMonLog::Play() {
    if (!Macro || Macro->Keys.empty()) return;
    TMacroStep step;
    step.Keys = Macro->Keys;
    step.Timings = Macro->Timings;
    step.KeyCount = std::int32_t(step.Keys.size());
    // The pushed step becomes the active one, and Take drains it before the log. A Play during
    // replay stacks on top of it.
    Stack.Push(std::move(step));
}

void TMonLog::SaveMonLog() {
    if (!Saver.PickOut("MonLogS")) return;
    std::string keys, timings;
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        keys += char(ByteAt(i));
        timings += i == 0 ? '0' : TimeLetter(Entries[i].Stamp, Entries[i - 1].Stamp);
        // The first pair is written after entry 40 is added, so it holds 41 entries (0 to 40);
        // later pairs hold 40 each (41 to 80, and so on). Any remainder is written after the loop.
        if (i > 0 && i % kMonLogLine == 0) {
            Saver.OutFile.WriteLn(keys);
            Saver.OutFile.WriteLn(timings);
            keys.clear();
            timings.clear();
        }
    }
    if (!keys.empty()) {
        Saver.OutFile.WriteLn(keys);
        Saver.OutFile.WriteLn(timings);
    }
    Saver.CloseOut();
}

}  // namespace yve
