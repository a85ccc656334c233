#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>

#include <random>
#include <string>
#include <vector>

#include "platform/AnsiText.h"
#include "platform/Canvas.h"
#include "platform/Report.h"
#include "support/Fakes.h"
#include "support/TestSupport.h"
#include "text/UCoder.h"
#include "text/UPager.h"
#include "text/UTagShop.h"
#include "text/UTxtShop.h"

using namespace yve;
using namespace yve::test;

namespace {

// Cuts a text into pages of the given line counts, as the paginator does.
void Cut(TPager& pager, const std::string& text, const std::vector<int>& counts) {
    TTxtShop shop;
    shop.SetText(text.data(), std::int64_t(text.size()));
    for (int n : counts) {
        const std::int64_t start = shop.Pos;
        const char* first = text.data() + (start - 1);
        for (int i = 0; i < n; ++i) shop.NextLine();
        auto page = std::make_unique<TPgOne>();
        page->Init(nullptr, pager.Count() + 1, shop.Pos - start, first, n, 0);
        pager.Add(std::move(page));
    }
    pager.Renumber();
}

std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

class PagerTest : public TWorkDirTest {
protected:
    TPager pager;
};

}  // namespace

TEST_F(PagerTest, FindsPagesByLineAndFirstLinesByPage) {
    const std::string text = NumberedLines(87);
    Cut(pager, text, {40, 40, 7});
    EXPECT_EQ(pager.FirstStrNum(1), 1);
    EXPECT_EQ(pager.FirstStrNum(2), 41);
    EXPECT_EQ(pager.FirstStrNum(3), 81);
    EXPECT_EQ(pager.Page(3)->FirstStr, 81);
    EXPECT_EQ(pager.Page(3)->FirstStr, 81);
    EXPECT_EQ(pager.Page(2)->GetStr(1), "line 41");

    TTraceRecorder traces(1u << qbPager);
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {40, 1}, {41, 2}, {80, 2}, {81, 3}, {87, 3}};
    for (auto [line, page] : cases) EXPECT_EQ(pager.PageByStrNum(line), page) << line;
    EXPECT_TRUE(traces.Lines.empty());
    EXPECT_EQ(pager.PageByStrNum(88), 3);
    EXPECT_EQ(traces.Lines, std::vector<std::string>{"Err Pager.PageByStrNum: StrNum=88 MaxStrNum=87"});

    pager.SetPgByStr(50);
    EXPECT_EQ(pager.ActivePage, 2);
    EXPECT_EQ(pager.ActiveFirstStr, 41);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

// The binary search answers exactly as a walk over the pages' line counts would, also
// with pages that hold no line.
TEST_F(PagerTest, PageLookUpAgreesWithAWalk) {
    std::mt19937 rnd(87);
    for (int round = 0; round < 20; ++round) {
        std::vector<int> counts(1 + rnd() % 12);
        int total = 0;
        for (int& n : counts) total += n = int(rnd() % 4);
        TPager p;
        Cut(p, NumberedLines(total), counts);
        for (int n = -1; n <= total + 2; ++n) {
            int k = 1, acc = counts[0];
            while (acc < n && k < int(counts.size())) acc += counts[std::size_t(k++)];
            EXPECT_EQ(p.PageByStrNum(n), k) << "round " << round << " line " << n;
        }
    }
    EXPECT_EQ(TPager().PageByStrNum(1), 0);
}

TEST_F(PagerTest, OutOfRangePagesWarnAndChangeNothing) {
    Cut(pager, NumberedLines(87), {40, 40, 7});
    pager.SetPg(2);
    pager.SetPg(0);
    pager.SetPg(4);
    EXPECT_FALSE(pager.CheckPage(9, ""));  // silent without a caller's name
    EXPECT_EQ(pager.FirstStrNum(-1), 0);
    EXPECT_EQ(pager.ActivePage, 2);
    EXPECT_EQ(pager.ActiveFirstStr, 41);
    EXPECT_EQ(pager.Active(), pager.Page(2));
    EXPECT_EQ(Recorder().Texts(), (std::vector<std::string>{
                                      "W:Err: Pager.SetPg KPg=0 < 1!!!",
                                      "W:Err: Pager.SetPg KPg=4 > MaxPg=3",
                                      "W:Err: Pager.FirstStrNum KPg=-1 < 1!!!",
                                  }));
    Recorder().Clear();
    pager.Clear();
    EXPECT_EQ(pager.Count(), 0);
    EXPECT_EQ(pager.ActiveFirstStr, 0);
    EXPECT_EQ(pager.Active(), nullptr);
    EXPECT_EQ(Recorder().Texts(),
              std::vector<std::string>{"W:Err: Pager.Pager - ActivePage Not Defined!!! KPg=0 < 1!!!"});
}

TEST_F(PagerTest, WritesTheTextWithCrLfAfterEveryLine) {
    for (const std::string text : {"ab\r\nc\r\n", "ab\nc", "ab\n\rc\r"}) {
        TPager p;
        Cut(p, text, {1, 1});
        ASSERT_EQ(p.TextBytes(), 7) << text;
        std::string out(7, '?');
        char* at = out.data();
        EXPECT_TRUE(p.WriteAll(at, out.data() + 7));
        EXPECT_EQ(at, out.data() + 7);
        EXPECT_EQ(out, "ab\r\nc\r\n");
        // Less room than the text needs (its view changed meanwhile): nothing is written
        // past the end, and the pager says so; more room is not filled either.
        for (const std::size_t room : {0u, 1u, 3u, 4u, 6u, 8u}) {
            std::string small(room + 1, '#');
            at = small.data();
            EXPECT_FALSE(p.WriteAll(at, small.data() + room)) << room;
            EXPECT_EQ(small.back(), '#') << room;
        }
    }
}

// ---- cutting a text into pages ----

namespace {

class CutTest : public PagerTest {
protected:
    void SetUp() override {
        PagerTest::SetUp();
        tags.ResetFromPlain();
        h = ed.Form.Canvas.Font.CellHeight();
    }
    // A text area of the given number of line heights, below a top margin.
    TRect Area(int lines) const { return {57, 38, 378, 38 + lines * h}; }
    void CutText(const std::string& text, const TRect& area) {
        bytes = text;
        shop.SetText(bytes.data(), std::int64_t(bytes.size()));
        pager.Cut(nullptr, shop, tags, area);
    }
    std::vector<int> Counts() const {
        std::vector<int> counts;
        for (int k = 1; k <= pager.Count(); ++k) counts.push_back(pager.Page(k)->NStr);
        return counts;
    }
    TFakeTagOwner ed{100, 100};
    TTagShop tags{&ed};
    TTxtShop shop;
    std::string bytes;
    std::int32_t h = 0;
};

}  // namespace

TEST_F(CutTest, WholeLinesFillEachPage) {
    TTraceRecorder traces(1u << qbPager);
    std::string text = NumberedLines(86) + "the longest line, the last\r\n";
    CutText(text, Area(40));
    EXPECT_EQ(Counts(), (std::vector<int>{40, 40, 7}));
    EXPECT_EQ(pager.TotalStr, 87);
    EXPECT_EQ(pager.FirstStrNum(3), 81);
    EXPECT_EQ(pager.Page(3)->FirstStr, 81);
    EXPECT_EQ(shop.MaxLineLen, 26);
    EXPECT_EQ(pager.Page(3)->Wd, 26);
    EXPECT_EQ(pager.Page(1)->Wd, 7);
    EXPECT_EQ(pager.Page(2)->GetStr(1), "line 41");
    EXPECT_EQ(pager.Page(3)->GetStr(7), "the longest line, the last");
    EXPECT_EQ(pager.Page(1)->Len + pager.Page(2)->Len + pager.Page(3)->Len, std::int64_t(text.size()));
    EXPECT_FALSE(pager.Building);
    ASSERT_EQ(traces.Lines.size(), 4u);
    EXPECT_EQ(traces.Lines[1], "SetPgHd: NP=2 NStr=40 len=" + std::to_string(pager.Page(2)->Len) + "\nS(1)=line 41");
    EXPECT_EQ(traces.Lines[3], "SetPg: Всего строк=87"_w);

    // Cutting again replaces the pages; a text without a final line end loses nothing.
    CutText("a\r\nb\r\nc", Area(2));
    EXPECT_EQ(Counts(), (std::vector<int>{2, 1}));
    EXPECT_EQ(pager.TextBytes(), 9);

    CutText("", Area(2));
    EXPECT_EQ(pager.Count(), 0);
    EXPECT_EQ(pager.TotalStr, 0);
}

// Lines that do not fit the text area each get a page of their own instead of being
// left out (and lost when the text is written back).
TEST_F(CutTest, EveryLineGetsAPageEvenWhenNoneFits) {
    const std::string text = NumberedLines(5);
    for (const TRect& area : {TRect{57, 38, 378, 38 + h / 2}, TRect{57, 38, 378, 20}}) {
        CutText(text, area);
        EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1, 1, 1}));
        EXPECT_EQ(pager.TotalStr, 5);
        EXPECT_EQ(pager.TextBytes(), std::int64_t(text.size()));
    }
}

// Cutting a text whose lines are all equally tall takes a short way that only looks for
// line ends; it must cut exactly as the line-by-line pass does (a line trace forces that
// one), for every kind of line end, empty lines, lines longer than a 64-byte block, a
// line end split across blocks and texts without a final line end.
TEST_F(CutTest, LineEndSearchCutsAsTheLineByLinePassDoes) {
    std::mt19937 rnd(7);
    const std::vector<std::string> pieces = {"\r", "\n", "\r\n", "\n\r", "\r\n\n", "\r\r", "\n\n", "",
                                             "a", "слово"_w, std::string(63, 'x'), std::string(130, 'y')};
    std::vector<std::string> texts = {"", "\r", "\n\r\n", "a", std::string(64, 'z') + "\r\n\n",
                                      std::string(63, 'z') + "\r\n" + std::string(62, 'q') + "\n\r"};
    for (int k = 0; k < 40; ++k) {
        std::string text;
        const int parts = 1 + int(rnd() % 300);
        for (int i = 0; i < parts; ++i) text += pieces[rnd() % pieces.size()];
        texts.push_back(text);
    }
    // Ordinary texts: lines of 0 to 90 letters, most ending in one line end of one kind.
    for (const std::string eol : {"\r\n", "\n", "\r", "\n\r"}) {
        for (int k = 0; k < 4; ++k) {
            std::string text;
            const int count = 1 + int(rnd() % 2000);
            for (int i = 0; i < count; ++i) {
                const int len = rnd() % 8 == 0 ? int(rnd() % 91) : 10 + int(rnd() % 31);
                text += std::string(std::size_t(len), char('a' + i % 26));
                text += rnd() % 50 == 0 ? pieces[rnd() % 7] : eol;
            }
            texts.push_back(text);
        }
    }
    std::int32_t lineHeight = 0, emptyHeight = 0;
    ASSERT_TRUE(TLineMeter(tags).Even(lineHeight, emptyHeight));
    const TTraceRecorder traces;  // catches the line trace the walked cut writes
    for (const std::string& text : texts) {
        for (const int lines : {1, 3, 40, 700}) {
            struct TCut {
                std::vector<std::int64_t> Pages;  // length, lines and width of each page
                std::int64_t Total, MaxLen, Pos, LineNo;
                bool operator==(const TCut&) const = default;
            };
            const auto cut = [&](std::uint32_t flags) {
                TrasFlags = flags;
                CutText(text, Area(lines));
                TCut c{{}, pager.TotalStr, shop.MaxLineLen, shop.Pos, shop.LineNo};
                for (int p = 1; p <= pager.Count(); ++p)
                    c.Pages.insert(c.Pages.end(), {pager.Page(p)->Len, pager.Page(p)->NStr, pager.Page(p)->Wd,
                                                   pager.Page(p)->Data - bytes.data()});
                return c;
            };
            const TCut walked = cut(1u << qbSetPg);
            // Both ways of looking for line ends, where the processor has the wide one.
            const bool wide = TPager::WideScan;
            for (const bool w : {false, wide}) {
                TPager::WideScan = w;
                const TCut quick = cut(0);
                TPager::WideScan = wide;
                EXPECT_TRUE(quick == walked)
                    << "text of " << text.size() << " bytes, pages of " << lines << " lines, wide " << w;
            }
        }
    }
}

// Texts of nothing but line ends: every line is empty, each page holds what fits, and
// the text written back has one CR LF for every line.
TEST_F(CutTest, TextsOfOnlyLineEnds) {
    struct Case {
        const char* name;
        std::string unit;  // repeated 3000 times
        int linesPerUnit;  // empty lines each repetition ends
    };
    const Case cases[] = {
        {"CR", "\r", 1}, {"LF", "\n", 1}, {"LF CR", "\n\r", 1}, {"CR LF LF", "\r\n\n", 1}, {"CR LF", "\r\n", 1},
        {"LF LF CR", "\n\n\r", 2},
    };
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < 3000; ++i) text += c.unit;
        CutText(text, Area(40));
        const int lines = 3000 * c.linesPerUnit;
        EXPECT_EQ(pager.TotalStr, lines) << c.name;
        EXPECT_EQ(pager.Count(), (lines + 39) / 40) << c.name;
        EXPECT_EQ(shop.MaxLineLen, 0) << c.name;
        EXPECT_EQ(pager.TextBytes(), 2 * std::int64_t(lines)) << c.name;
        EXPECT_EQ(pager.Page(pager.Count())->GetStr(1), "") << c.name;
    }
}

// A text of more than 4 GiB whose first page is longer than 32 bits can count, in an
// anonymous mapping: its untouched memory all reads as one page of zeros, so the line of
// zero bytes in the middle costs no memory. The page's length, its widest line and the
// place of the page after it all lie past 32 bits.
TEST_F(CutTest, PagesPastFourGigabytes) {
    constexpr std::int64_t kZeros = (std::int64_t(1) << 32) + 100;
    const std::string head = "first\r\n", tail = "\r\nlast\r\nnext page\r\n";
    const std::int64_t size = std::int64_t(head.size() + tail.size()) + kZeros;
    void* const map = ::mmap(nullptr, std::size_t(size), PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(map, MAP_FAILED) << "no room for 4 GiB of address space";
    char* const text = static_cast<char*>(map);
    std::memcpy(text, head.data(), head.size());
    std::memcpy(text + std::int64_t(head.size()) + kZeros, tail.data(), tail.size());
    shop.SetText(text, size);
    pager.Cut(nullptr, shop, tags, Area(3));
    EXPECT_EQ(Counts(), (std::vector<int>{3, 1}));
    EXPECT_EQ(pager.TotalStr, 4);
    EXPECT_EQ(pager.Page(1)->Len, size - 11);
    EXPECT_EQ(pager.Page(1)->Wd, INT32_MAX);
    EXPECT_EQ(shop.MaxLineLen, INT32_MAX);
    EXPECT_EQ(pager.Page(1)->GetStr(1), "first");
    EXPECT_EQ(pager.Page(2)->Data, text + size - 11);
    EXPECT_EQ(pager.Page(2)->FirstStr, 4);
    EXPECT_EQ(pager.Page(2)->GetStr(1), "next page");
    EXPECT_EQ(pager.PageByStrNum(4), 2);
    pager.Clear();
    ::munmap(map, std::size_t(size));
}

// Line numbers past 32 bits stay at the largest number instead of turning negative.
TEST_F(PagerTest, LineNumbersPastTheirRangeStayAtTheLargest) {
    for (int k = 0; k < 3; ++k) {
        auto page = std::make_unique<TPgOne>();
        page->Init(nullptr, k + 1, 0, nullptr, 1 << 30, 0);
        pager.Add(std::move(page));
    }
    pager.Renumber();
    EXPECT_EQ(pager.FirstStrNum(2), (1 << 30) + 1);
    EXPECT_EQ(pager.FirstStrNum(3), INT32_MAX);
    EXPECT_EQ(pager.Page(3)->FirstStr, INT32_MAX);
    EXPECT_EQ(pager.PageByStrNum(INT32_MAX), 2);
    EXPECT_EQ(pager.PageByStrNum(1 << 30), 1);
}
