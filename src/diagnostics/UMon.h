// The editor's command queue. Every user action is written into it as bytes, with a mode
// switch between commands, typed characters and parameter text; the editor takes the
// bytes out in order. Nothing is ever removed, so the queue is also a time-stamped log of
// the whole run, from which macros are cut and replayed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/Commands.h"
#include "infoline/ULogVal.h"

namespace yve {

// What the queue needs of the editor that owns it: the flag of an open recording.
class TMonOwner {
public:
    bool MacroRec = false;

protected:
    ~TMonOwner() = default;
};

class TMacro {
public:
    std::string Name;
    std::string Title;
    std::string Keys;     // the recorded bytes
    std::string Timings;  // one magnitude letter per byte: the time since the previous one
    char MacroMode = kModeCommand;
    std::uint32_t EndStamp = 0;
};

class TMacroStep {
public:
    std::string Keys;
    std::string Timings;
    std::int32_t KeyCount = 0;
    std::int32_t KeyPos = 0;  // bytes already taken
};

// Macros being replayed; the last step is the active one.
class TMacroStack {
public:
    std::int32_t Count() const { return std::int32_t(steps_.size()); }
    TMacroStep& Active() { return steps_.back(); }
    void Push(TMacroStep step) { steps_.push_back(std::move(step)); }
    void Pop() { steps_.pop_back(); }

private:
    std::vector<TMacroStep> steps_;
};

class TMonLog : public TLog {
public:
    explicit TMonLog(TMonOwner* owner);

    TMonOwner* Owner;
    char WriteMode = kModeCommand;
    char ReadMode = kModeCommand;
    bool CountEntry = false;     // a repeat count is being typed
    std::int32_t ReadPos = 0;    // the next unread entry
    std::unique_ptr<TMacro> Macro;
    TMacroStack Stack;

    void SetMode(char mode);
    void PutRaw(std::uint8_t b);
    void PutCommand(TCmd c);
    void PutChar(std::uint8_t ch);
    void PutParam(const std::string& text);
    void PutParamCmd(const std::string& text);

    bool HasData() const;
    // The next byte: from the macro being replayed, else from the log. Only while HasData.
    std::uint8_t Take();

    // Ends an open recording, or replays the macro.
    void MacroKey();
    void StopRecording();
    void Play();
    void SaveMonLog();

    std::uint8_t ByteAt(std::size_t index) const { return std::uint8_t(Entries[index].Value.Bits); }

private:
    void PutByte(std::uint8_t b);
    // The entry of the "m" that opened the recording, or -1.
    std::int64_t RecordingStart() const;
};

}  // namespace yve
