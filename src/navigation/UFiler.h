// The registry of visited files and visits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "navigation/UVFSRec.h"

namespace yve {

class TFiler {
public:
    explicit TFiler(TFilerHost* owner = nullptr);
    ~TFiler();
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    TFilerHost* Owner = nullptr;  // not owned

    int ICFile = 0;          // the current file, 0 = none
    int IPrevFile = 0;       // ICFile as it was when the current file was last left
    std::uint32_t MaxIDFile = 0;
    int CheckPos = 0;        // progress of the existence check after loading
    int MissingCount = 0;    // files that check found missing
    int ICStack = 0;         // the current visit, 0 = none
    int IPrevStack = 0;      // ICStack as it was when the current file was last left
    std::uint32_t MaxIDStack = 0;

    // The lists, 1-based: 0 and indexes past the end give nullptr.
    int FileCount() const { return static_cast<int>(files_.size()); }
    int StackCount() const { return static_cast<int>(stacks_.size()); }
    TVFSFileRec* FileByIndex(int index) const;
    TVFSStackRec* StackByIndex(int index) const;
    // The index of the first record in list order with this identifier, 0 when none.
    int FileIndexByID(std::uint32_t id) const;
    int StackIndexByID(std::uint32_t id) const;
    // Appends a record and returns its index; the largest identifier follows it.
    int AddFile(std::unique_ptr<TVFSFileRec> rec);
    int AddStack(std::unique_ptr<TVFSStackRec> rec);
    // Empties both lists; indexes, counters and largest identifiers back to 0.
    void Clear();

    TVFSFileRec* CurFile() const { return FileByIndex(ICFile); }
    TVFSStackRec* CurStack() const { return StackByIndex(ICStack); }

    // Path + Name of the current file, or "micros.dir" when there is none.
    std::string CurFileName() const;
    // The extension of the current file's name from its last "." on, "" when none.
    std::string CurExt() const;
    // Path + Name of the file of the current visit's parent, "" when there is none.
    std::string ParentFileName() const;
    // Where to put the user in the current file: the current visit's position when it
    // holds a line, else the position of the file's latest visit, else the top with
    // the main window's clipping size as frame size.
    TLastPos LastPos() const;
    // Makes current the visit left last (largest TimeEsc, first among equals); nothing
    // when no visit was ever left.
    void SelectLatest();
    // The main window's caption becomes "yve - " + the current file name.
    void SetCaption();

private:
    std::vector<std::unique_ptr<TVFSFileRec>> files_;
    std::vector<std::unique_ptr<TVFSStackRec>> stacks_;
};

}  // namespace yve
