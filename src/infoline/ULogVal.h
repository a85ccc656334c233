// Time-stamped values with a list of earlier values: the store behind every field of the
// information line, and the base of the command queue.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace yve {

// A value: up to four bytes held inline (the first byte in the low bits), or a separate
// copy of longer data, which Bits then leaves 0.
struct TLogValue {
    std::uint32_t Bits = 0;
    std::shared_ptr<const std::string> Copy;
    // A separate copy never equals anything, so setting long data always counts as a change.
    bool SameAs(const TLogValue& other) const { return !Copy && !other.Copy && Bits == other.Bits; }
};

struct TLogEntry {
    TLogValue Value;
    std::uint32_t Stamp = 0;  // 0: no value
};

class TLog {
public:
    virtual ~TLog() = default;

    TLogValue Current;
    std::uint32_t Stamp = 0;
    std::deque<TLogEntry> Entries;  // earlier values, oldest first
    int Client = 0;                 // the timer client whose stamps are used
    std::int32_t DataLen = 0;
    char Code = ' ';                // 'S' text; anything else raw bytes

    // Starts empty with the given data code, timer client and data length.
    void Setup(char code, int client, std::int32_t dataLen);
    // The stored form of the data: text for code 'S', bytes otherwise. Inline data shorter
    // than the data length reads as zero bytes beyond its end; a separate copy holds at
    // most the data length, never more than it was given.
    TLogValue MakeValue(std::string_view data) const;
    void Push(TLogValue value, std::uint32_t stamp);
    void AddNow(std::string_view data);
    // The pair stored at that index of Entries; (0, 0) outside it.
    TLogEntry EntryAt(std::int64_t index) const;
    std::int32_t EntryCount() const { return std::int32_t(Entries.size()); }
};

class TInfLog : public TLog {
public:
    static constexpr std::size_t kMaxHistory = 1000;  // newest entries kept

    bool Logging = false;  // keep earlier values in Entries
    bool Drawn = false;    // the current value is on the screen

    void SetupInf(bool logging, char code, int client, std::int32_t dataLen);
    void SetValue(std::string_view data);
    void ClearValue();
    // With Logging: entries 0 .. count - 1, then the current value at index count, (0, 0)
    // elsewhere. Without: always the current value.
    TLogEntry GetEntry(std::int64_t index) const;

private:
    void Retire();  // the step both SetValue and ClearValue begin with
};

}  // namespace yve
