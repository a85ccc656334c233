// Search: the engine behind the search form. The form only queues commands; the editor's
// interpreter hands them to the one TSeeker it owns, so every search is recorded in the
// monitor log and in macros and replays from there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "text/ChrTabs.h"

namespace yve {

class TCoder;
class TPager;

// A pattern made ready for searching bytes: compared exactly, or, with a folding table,
// each text byte is first upper-cased through it (the pattern is then already
// upper-cased). Two bytes of the pattern are tested for 32 places at a time; only where
// both agree is the whole pattern compared.
class TFinder {
public:
    TFinder() = default;
    TFinder(std::string pattern, const TByteTable* fold);

    std::size_t Size() const { return pat_.size(); }
    // The first occurrence lying wholly inside [b, e), or nullptr.
    const char* Find(const char* b, const char* e) const;
    // The last occurrence lying wholly inside [b, e), or nullptr.
    const char* FindLast(const char* b, const char* e) const;

private:
    bool Matches(const unsigned char* s) const;
    std::string pat_;
    const TByteTable* fold_ = nullptr;
    bool never_ = false;  // some pattern byte is the upper case of no byte at all
    bool probed_ = false;
    std::size_t i1_ = 0, i2_ = 0;           // the two tested pattern positions
    std::array<std::uint8_t, 4> v1_{}, v2_{};  // the text bytes each may hold
    int width_ = 0;                         // variants compared per probe: 1, 2 or 4
};

// One occurrence found by a file search.
struct TSeekHit {
    std::int64_t Line = 0;    // from 1, by the editor's line rules
    std::int64_t Column = 0;  // from 1
    std::int64_t Offset = 0;  // of the first matched byte in the file, from 1
    std::string Text;         // the line holding the hit, without its line end, cut at kHitTextMax
};

// A file in which a file search found the pattern.
class TSeekedFile {
public:
    std::string Name;
    std::string Page;  // the file's code page, as its head shows it: "WIN", "DOS" or "KOI"
    std::vector<TSeekHit> Hits;
    std::int64_t More = 0;  // occurrences past the kept ones, counted only
};

// A file a search in files passed by, and why.
struct TSkippedFile {
    std::string Name;
    std::string Why;  // Windows-1251
};

// What one search in files went through and found.
struct TFilesSearch {
    std::vector<std::string> Except;  // full names never searched (the hit listing itself)
    std::vector<std::unique_ptr<TSeekedFile>> Found;  // files with kept hits, in the order searched
    std::int64_t FilesWithHits = 0;     // those too whose hits were only counted
    std::int64_t More = 0;              // hits only counted, over all files
    std::vector<TSkippedFile> Skipped;  // the first kMaxSkippedNamed passed by
    std::int64_t SkippedCount = 0;      // all passed by
    std::int64_t Searched = 0;          // files read through
    std::int64_t Kept = 0;              // hits kept, over all files
    bool Stopped = false;               // the user stopped it: what was found so far stays
};

// What the engine needs of the editor. The editor lends one for its whole life.
class TSeekerHost {
public:
    virtual ~TSeekerHost() = default;
    // The pages of the shown text (none when nothing is shown) and its code page.
    virtual TPager& SeekPager() = 0;
    virtual const TCoder& SeekCoder() = 0;
    virtual std::int32_t CaretLine() const = 0;
    virtual std::int32_t CaretColumn() const = 0;
    // Puts the caret on a line and column of the shown text, in one move.
    virtual void SeekCaretTo(std::int32_t line, std::int32_t column) = 0;
    // The full name of the file named on the caret line, read as Enter reads it; a
    // listing's entry of a directory gives the directory. Empty when the line names none.
    virtual std::string LinkOnCaretLine() = 0;
    // The full names of the files and directories named on the lines from the caret line
    // to the end of the text, in order. A listing's entries of its own directory and of
    // those above it are left out.
    virtual std::vector<std::string> LinksFromCaretDown() = 0;
    // Where the hit listing lives (in the data directory), and showing it as Enter shows a
    // file: the fresh listing, written beside it, takes its place once the shown file has
    // been left.
    virtual std::string HitListName() = 0;
    virtual void ShowHitList(const std::string& fresh) = 0;
    // Shows how a long search goes and lets the window handle what is pending; false when
    // the user asked to stop.
    virtual bool SeekProgress(const std::string& text) = 0;
};

class TSeeker {
public:
    // Hits kept by one file search; the rest are counted only. The hits of earlier
    // searches are let go, oldest first, so that all of Results keeps no more either.
    static constexpr std::size_t kMaxHits = 100000;
    // Characters of a hit's line kept with the hit.
    static constexpr std::size_t kHitTextMax = 256;
    // Files a search in files names at the end of its listing as passed by; the rest are
    // counted only.
    static constexpr std::size_t kMaxSkippedNamed = 1000;
    // Directories below a named one that a search in files goes into, at most.
    static constexpr int kMaxDepth = 64;

    explicit TSeeker(TSeekerHost* owner);

    TSeekerHost* Owner;  // not owned
    std::string Pattern;  // as typed, Windows-1251
    bool Up = false;
    bool CaseSensitive = true;
    // Files in which file searches found the pattern, in the order searched; made on
    // first use.
    std::unique_ptr<std::vector<std::unique_ptr<TSeekedFile>>> Results;
    // Called after the flags changed, so that an open form can show them.
    std::function<void()> FlagsChanged;

    // Command S: the pattern is the parameter text.
    void TakePattern(const std::string& param) { Pattern = param; }
    // Command 207: "U" up, "D" down, "/" case matters, "=" case does not; any other text
    // changes nothing.
    void SetFlags(const std::string& param);
    // Command s: the next occurrence in the shown text, in the search direction; the
    // caret goes to it. Silent, and the caret stays, when there is none. True when found.
    bool FindNext();
    // Command 239: every occurrence in the file named on the caret line, searched in the
    // code page the file's own head shows (as when it is shown). The file, when it holds
    // any, is added to Results, its hit listing written and shown, and it is returned;
    // nullptr otherwise.
    TSeekedFile* SearchFile();
    // Command 228: every occurrence in the files named on the lines from the caret line
    // down (a directory: every file below it, depth first, in name order), into one hit
    // listing, shown at once. Files that are not regular or cannot be read are passed by
    // and named at the end; Esc stops the search and keeps what was found.
    void SearchFiles();
    // The walk of a search in files over names (full names of files and directories).
    // progress is asked now and then, with a text to show; false from it stops the walk.
    void SearchNames(const std::vector<std::string>& names, TFilesSearch& into,
                     const std::function<bool(const std::string&)>& progress) const;
    // Writes the hit listing of a file search: a header line with the pattern, the
    // number of hits and the searched file, then one line per kept hit (its text cut
    // before the listing's marker column, then the quoted full name, the line and the
    // column), then how many more were only counted. Texts are turned from the shown
    // page into Windows-1251. False when the file could not be written (said in a box).
    bool WriteHitList(const std::string& listName, const TSeekedFile& file) const;
    // The hit listing of a search in files: the header says how many hits in how many
    // files of how many searched, then the hits file by file, the count of those only
    // counted, whether the search was stopped, and the files passed by, each with why.
    bool WriteHitList(const std::string& listName, const TFilesSearch& search, const std::string& from) const;
    // Scans bytes as a file search does, into a record of hits, keeping at most keep of
    // them there and counting the rest.
    void ScanBytes(const char* data, std::int64_t size, const TFinder& finder, TSeekedFile& into,
                   std::size_t keep = kMaxHits) const;
    // The pattern in the shown text's page, upper-cased there when case does not matter.
    // False, with nothing done, for an empty pattern, for one holding a line end (no line
    // can hold it), and, after telling the user, for one holding a character the page
    // lacks.
    bool Prepare(TFinder& finder) const;
    // The same for a given page.
    // tell false: a character the page lacks is not said.
    bool Prepare(TFinder& finder, const TCoder& coder, bool tell = true) const;

private:
    bool SearchDown(const TFinder& f, std::int32_t from);
    bool SearchUp(const TFinder& f, std::int32_t from);
    // Appends to Results, letting go of the oldest files past kMaxHits hits in all.
    void AddResults(std::vector<std::unique_ptr<TSeekedFile>> files);
    // Maps a file, names its page by its head and scans it into file (whose Name is
    // set). The error of the open when it could not be mapped; empty otherwise.
    std::string ScanFile(TSeekedFile& file, bool tell, std::size_t keep) const;
};

}  // namespace yve
