// The registry of visited files and visits, and the memory-mapped file views it lends
// to the text store and to the write-back of edited texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "navigation/UVFSRec.h"
#include "platform/FileInfo.h"
#include "text/YVFile.h"

namespace yve {

// A memory-mapped view of one file. The view's bytes belong to this object: whoever
// reads them must be done before it is closed or reopened.
class TFileMap {
public:
    TFileMap() { Rec.ErrCode = -1; }
    ~TFileMap() { Close(); }
    TFileMap(const TFileMap&) = delete;
    TFileMap& operator=(const TFileMap&) = delete;

    std::string Name;
    TMapRec Rec;  // file and mapping handles, view, size, error code (-1: never opened) and text

    // Maps a file: 'R' read-only over the whole file; 'W' read-write and 'N' created
    // anew, both over size bytes ('W' with 0: the file as it is). Whatever this object
    // still holds is closed first, so no view or file is ever left behind.
    void Open(const std::string& name, char mode, std::int64_t size = 0);
    // Unmaps the view and closes the file; Size becomes 0. Harmless when nothing is open.
    void Close();
    // Writes the first count bytes of a writable view to the disk; false when that failed.
    bool Flush(std::int64_t count);

    char* View() const { return Rec.View; }
    std::int64_t Size() const { return Rec.Size; }
    int ErrCode() const { return Rec.ErrCode; }
    const std::string& ErrText() const { return Rec.ErrText; }
};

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

    TFileMap& ReadMap() { return readMap_; }    // the view of the file shown
    TFileMap& WriteMap() { return writeMap_; }  // the view an edited text is written through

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

    // The registry across runs: History.txt (one line per file) and Stack.txt (one line
    // per visit) in the data directory.
    // Fills the registry from both tables (at start, before SelectLatest), then marks the
    // files that no longer exist. Every record that reads is kept; a table with lines that
    // do not read, or whose parent links loop, is copied aside as "<name>.bad" before the
    // next save replaces it, and the user is told once.
    void Load();
    // Writes both tables, each whole or not at all; false when either could not be
    // written (the old one then stays). With quiet, only the first failure of the run is
    // told to the user.
    bool Save(bool quiet = false);
    // Called often from the housekeeping task: when the registry or the position in the
    // current file changed and the last save is a few seconds old, saves both tables
    // quietly as if the current file were left now (the registry itself stays as it is),
    // so a killed program loses at most those seconds. True when it saved.
    bool SaveWhenChanged();
    // Writes the visited files as a listing: most recently left first, each line with
    // when it was last left, how often it was shown, the time spent in it, "нет" when it
    // was found missing, and the link to it after the listing's marker. False when the
    // file could not be written.
    bool WriteVisitListing(const std::string& fileName) const;
    // Cuts every parent link that leads back into its own way up (a visit naming itself
    // or a loop of visits), so Esc always ends; returns how many links were cut. A cut
    // visit keeps no parent at all, as a visit entered from nowhere.
    int BreakParentLoops();

    // Moving between files. Each receives the file as the editor found it just before
    // opening it (size, time and full name).
    // Closes the stay in the current file and visit and remembers them as previous
    // (both stay current).
    void Leave(const TFileInfo& f);
    // Makes f and a visit of it current: the visit of f whose parent is the visit just
    // left is reused, else a new one is made.
    void Enter(const TFileInfo& f);
    // Makes the parent visit and its file current; both 0 when there is no parent.
    void Pop();
    // Records the return into the visit Pop made current.
    void Esc(const TFileInfo& f);
    // Resumes the visit SelectLatest chose, or enters f afresh when there is none.
    void StartLast(const TFileInfo& f);

    // Now as registry time; tests may replace it.
    using TNowFn = TRegTime (*)();
    static TNowFn NowFn;

private:
    bool saveFailTold_ = false;
    std::uint64_t savedStamp_ = 0;   // ChangeStamp() when the tables were last read or written
    std::uint32_t savedAtMs_ = 0;    // MilliCounter() then
    std::uint64_t ChangeStamp() const;
    TRegTime Now() const;
    void FileEnter(TVFSFileRec& rec, const TFileInfo& f);
    void FileLeave(TVFSFileRec& rec, const TFileInfo& f);
    void FileMake(TVFSFileRec& rec, std::uint32_t id, const TFileInfo& f);
    void StackRefresh(TVFSStackRec& rec);
    void StackEntered(TVFSStackRec& rec);
    void StackReturnedTo(TVFSStackRec& rec);
    void SetParent(TVFSStackRec& rec, int p);
    void SetChild(TVFSStackRec& rec, int c);
    void StackLeave(TVFSStackRec& rec);
    void StackMake(TVFSStackRec& rec, std::uint32_t id, int iFile, int p);
    void ReEnter();

    std::vector<std::unique_ptr<TVFSFileRec>> files_;
    std::vector<std::unique_ptr<TVFSStackRec>> stacks_;
    TFileMap readMap_;
    TFileMap writeMap_;
};

}  // namespace yve
