// The pages of the open text, in order: which page holds line n, which line opens page
// k, the page on screen, and the whole text written out again. Lines are numbered from
// 1 over the whole text, pages from 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/UPgOne.h"

namespace yve {

class TTagShop;
class TTxtShop;

class TPager {
public:
    // Line ends are looked for with the AVX2 instructions of the processor, when it has
    // them (tests turn it off to try the other way too).
    static bool WideScan;
    bool Building = false;             // set while the text is being cut into pages
    std::int32_t ActivePage = 0;       // the page on screen; 0 when none
    std::int32_t TotalStr = 0;         // lines of the whole text, set after the last page
    std::int32_t ActiveFirstStr = 0;   // first line of the active page

    TPager();
    ~TPager();
    TPager(const TPager&) = delete;
    TPager& operator=(const TPager&) = delete;

    std::int32_t Count() const { return std::int32_t(lens_.size()); }
    // Page k (1..Count); nullptr outside. A page is kept as a few numbers until it is
    // first asked for; from then on it is an object of its own, the same every time.
    TPgOne* Page(std::int32_t k) const;
    // Appends a page cut after the last one and sets its FirstStr; the pager owns it from
    // now on.
    TPgOne* Add(std::unique_ptr<TPgOne> page);

    // True for 1 <= k <= Count; otherwise false, with a warning naming the caller unless
    // the caller's name is empty.
    bool CheckPage(std::int32_t k, const std::string& caller) const;
    void SetPg(std::int32_t k);
    void SetPgByStr(std::int32_t n);
    // The page on screen, or nullptr with a warning when there is none.
    TPgOne* Active();
    // The number of page k's first line; 0 for a page that does not exist.
    std::int32_t FirstStrNum(std::int32_t k) const;
    // The page that holds line n: page 1 for n below 1, the last page (with a trace) for n
    // past the end, 0 when there are no pages.
    std::int32_t PageByStrNum(std::int32_t n) const;
    // Cuts the text of the store into pages of whole lines that fit between the top and
    // the bottom of the text area, each line measured with the display tag store; the
    // pages replace the pager's and the store's MaxLineLen is the longest line. A line
    // taller than the whole area (or any line, when the area has no height) gets a page
    // of its own, so that every line has a page and writing the text out loses none.
    void Cut(TPageHost* owner, TTxtShop& shop, TTagShop& tags, const TRect& textArea);
    // Sets every page's FirstStr from the line counts, after the text was cut.
    void Renumber();
    // The size of the text written with a CR LF after every line.
    std::int64_t TextBytes() const;
    // Writes every page in order from p on (TextBytes bytes), never at or past end, and
    // moves p past them. True when the text filled exactly [p, end): another program
    // may change a file in place while it is shown, so the bytes read from its view
    // now need not be the ones TextBytes counted.
    bool WriteAll(char*& p, const char* end) const;
    // No pages, no active page.
    void Clear();
    // Counts the times the pages were dropped (a new text, a new cut): a page number
    // taken before means nothing after.
    std::uint32_t Generation() const { return generation_; }

private:
    // A page cut from the text after the last one: its bytes, lines and longest line.
    void AddCut(std::int64_t len, std::int32_t nStr, std::int32_t wd);
    // Room for that many pages' records.
    void Reserve(std::int64_t pages);
    static constexpr std::int32_t kSamplePages = 4096;
    // Sets up a page object as page k of the cut.
    void Fill(std::int32_t k, TPgOne& page) const;
    std::uint32_t generation_ = 0;
    // Where the pages lie in the text, in about 4 bytes a page: the length of every
    // page (kBigPage: in bigLens_), and the offset from base_ of every kOffsetStep-th
    // page, from which the pages after it are counted.
    static constexpr std::uint32_t kBigPage = 0xFFFFFFFFu;
    static constexpr std::size_t kOffsetStep = 64;
    std::vector<std::uint32_t> lens_;
    std::unordered_map<std::int32_t, std::int64_t> bigLens_;
    std::vector<std::int64_t> offsets_;
    const char* base_ = nullptr;      // the first byte of the first page
    std::int64_t bytes_ = 0;          // of all pages
    std::vector<std::int32_t> wds_;   // the longest line of every page, in characters
    TPageHost* owner_ = nullptr;      // what the cut pages are shown by
    std::int32_t eolMode_ = 0;        // the line ends they were cut at
    // The pages asked for so far (and every page that was added whole), by number.
    mutable std::unordered_map<std::int32_t, std::unique_ptr<TPgOne>> made_;
    // starts_[i] is the number of the first line of page i + 1, and starts_[Count] is one
    // past the last line: a page is found by binary search instead of a walk.
    std::vector<std::int64_t> starts_{1};
};

}  // namespace yve
