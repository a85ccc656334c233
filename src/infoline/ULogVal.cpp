/*
 * TLog keeps a current value and stamp and appends each value given to Push or AddNow to Entries.
 * TInfLog instead moves a value into Entries only when it is replaced or cleared, so its Entries
 * hold earlier values only. A stamp of 0 marks no value.
 */
#include "infoline/ULogVal.h"

#include <algorithm>

#include "util/yvTimer.h"

namespace yve {

void TLog::Setup(char code, int client, std::int32_t dataLen) {
    Entries.clear();
    Code = code;
    Client = client;
    MarkTime(client);
    DataLen = dataLen;
}

TLogValue TLog::MakeValue(std::string_view data) const {
    TLogValue v;
    if (DataLen >= 1 && DataLen <= 4) {
        const std::size_t n = std::min<std::size_t>(std::size_t(DataLen), data.size());
        // The first byte goes lowest: bytes b0 and b1 with DataLen 2 give b0 | b1 << 8, and
        // missing bytes stay 0.
        for (std::size_t i = 0; i < n; ++i) v.Bits |= std::uint32_t(std::uint8_t(data[i])) << (8 * i);
    } else if (Code == 'S') {
        v.Copy = std::make_shared<const std::string>(data);
    } else if (DataLen >= 5) {
        v.Copy = std::make_shared<const std::string>(data.substr(0, std::size_t(DataLen)));
    }
    return v;
}

void TLog::Push(TLogValue value, std::uint32_t stamp) {
    Current = value;
    Stamp = stamp;
    Entries.push_back({std::move(value), stamp});
}

void TLog::AddNow(std::string_view data) { Push(MakeValue(data), UniqueStamp(Client)); }

TLogEntry TLog::EntryAt(std::int64_t index) const {
    if (index < 0 || index >= std::int64_t(Entries.size())) return {};
    return Entries[std::size_t(index)];
}

void TInfLog::SetupInf(bool logging, char code, int client, std::int32_t dataLen) {
    Logging = logging;
    Setup(code, client, dataLen);
}

void TInfLog::Retire() {
    // Only a held value (nonzero stamp) goes into the history; above 1000 entries the oldest is
    // dropped.
    if (Logging && Stamp != 0) {
        Entries.push_back({Current, Stamp});
        if (Entries.size() > kMaxHistory) Entries.pop_front();
    }
}

void TInfLog::SetValue(std::string_view data) {
    Retire();
    TLogValue v = MakeValue(data);
    // Drawn is cleared only on a change, and SameAs counts any copied value as a change.
    if (!v.SameAs(Current)) Drawn = false;
    Current = std::move(v);
    Stamp = UniqueStamp(Client);
}

void TInfLog::ClearValue() {
    Retire();
    if (Current.Bits != 0 || Current.Copy) Drawn = false;
    Current = {};
    Stamp = 0;
}

TLogEntry TInfLog::GetEntry(std::int64_t index) const {
    if (!Logging) return {Current, Stamp};
    if (index >= 0 && index < std::int64_t(Entries.size())) return Entries[std::size_t(index)];
    if (index == std::int64_t(Entries.size())) return {Current, Stamp};
    return {};
}

}  // namespace yve
