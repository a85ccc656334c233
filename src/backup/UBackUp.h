// The change-record file kept beside an edited text: "~b$" + the text's name in the same
// directory, one record per line. The list is read when editing of the text is switched
// on and written back, aligned, when it is switched off.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/UPgOne.h"

namespace yve {

class TEd;

class TBackUpRec {
public:
    TStrOne Texts;  // Text holds SS, Marks holds SF
    std::uint32_t PageID = 0;
    std::int32_t KStr = 0;
    char Kind = 0;
    std::int32_t BackLines = 0;
    std::int32_t JumpLines = 0;

    const std::string& SS() const { return Texts.Text.Str(); }
    const std::string& SF() const { return Texts.Marks; }
};

// Reads one line of a change-record file into rec. A word that is not a number gives
// the value 0 and a call of bad(word number, field name, the word, position of its first
// bad character, hexadecimal). Between the seven leading words and SS, and between SS
// and SF, exactly one blank separates: texts that begin with blanks read back as written.
using TBadNumber = std::function<void(int word, const char* field, std::string_view text, int errPos, bool hex)>;
void ReadBackUpLine(std::string_view line, TBackUpRec& rec, const TBadNumber& bad);
// The lines of the list, each field right-justified to the widest of its column.
std::vector<std::string> BackUpLines(const std::vector<std::unique_ptr<TBackUpRec>>& list);

class TBackUper {
public:
    TBackUper() = default;
    ~TBackUper() { Clear(); }
    TBackUper(const TBackUper&) = delete;
    TBackUper& operator=(const TBackUper&) = delete;

    TEd* Ed = nullptr;  // not owned
    int Counter = 0;

    int Count() const { return int(list_.size()); }
    TBackUpRec* Item(int i) const { return list_[std::size_t(i)].get(); }
    void Add(std::unique_ptr<TBackUpRec> rec) { list_.push_back(std::move(rec)); }

    // The change-record file of the editor's current file ("" when it has none).
    std::string FileName() const;
    // Reads the change-record file of the editor's current file, when there is one.
    void Load(TEd* ed);
    // Writes the list to the change-record file and empties it; an empty list writes
    // nothing.
    void Save();
    void Clear();

private:
    std::vector<std::unique_ptr<TBackUpRec>> list_;
};

}  // namespace yve
