#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <filesystem>

#include <random>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "app/UMain.h"
#include "config/USaver.h"
#include "navigation/UFiler.h"
#include "diagnostics/Commands.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "navigation/USearch.h"
#include "platform/AnsiText.h"
#include "platform/Report.h"
#include "support/EditorHarness.h"
#include "support/Fakes.h"
#include "text/ChrTabs.h"
#include "text/UPager.h"
#include "util/StrUtil.h"

using namespace yve;
using namespace yve::test;

namespace {

// The first and last start of an occurrence inside [b, e), found naively.
std::ptrdiff_t NaiveFirst(const std::string& t, std::size_t b, std::size_t e, const std::string& p,
                          const TByteTable* fold) {
    for (std::size_t s = b; s + p.size() <= e; ++s) {
        bool ok = true;
        for (std::size_t k = 0; k < p.size() && ok; ++k) {
            const unsigned char c = (unsigned char)t[s + k];
            ok = (fold ? (*fold)[c] : c) == (unsigned char)p[k];
        }
        if (ok) return std::ptrdiff_t(s);
    }
    return -1;
}

std::ptrdiff_t NaiveLast(const std::string& t, std::size_t b, std::size_t e, const std::string& p,
                         const TByteTable* fold) {
    std::ptrdiff_t last = -1;
    for (std::size_t s = b; s + p.size() <= e; ++s) {
        const std::ptrdiff_t f = NaiveFirst(t, s, s + p.size(), p, fold);
        if (f >= 0) last = f;
    }
    return last;
}

}  // namespace

// The block search must agree with a byte-by-byte comparison at every alignment and
// range end, with and without folding, for patterns whose bytes have 1 to many variants.
TEST(Finder, AgreesWithANaiveSearchOnRandomTexts) {
    std::mt19937 rng(7);
    // Letters of both cases in the DOS page, and signs that fold onto '?'.
    const std::string alphabet = "aAbB?"_w + WinToDosStr("яЯж"_w) + std::string("\xA3\xB2", 2);
    const TByteTable* tables[] = {nullptr, &DosUpTable(), &WinUpTable()};
    for (int round = 0; round < 400; ++round) {
        std::string text(std::size_t(rng() % 300), ' ');
        for (char& c : text) c = alphabet[rng() % alphabet.size()];
        const TByteTable* fold = tables[round % 3];
        std::string pat(std::size_t(1 + rng() % 5), ' ');
        for (char& c : pat) c = alphabet[rng() % alphabet.size()];
        if (fold) pat = ConvertStr(pat, *fold);
        const TFinder f(pat, fold);
        const std::size_t b = text.empty() ? 0 : rng() % (text.size() + 1);
        const std::size_t e = b + (text.size() == b ? 0 : rng() % (text.size() - b + 1));
        const char* found = f.Find(text.data() + b, text.data() + e);
        const char* last = f.FindLast(text.data() + b, text.data() + e);
        EXPECT_EQ(found ? found - text.data() : -1, NaiveFirst(text, b, e, pat, fold)) << round;
        EXPECT_EQ(last ? last - text.data() : -1, NaiveLast(text, b, e, pat, fold)) << round;
    }
}

namespace {

class TSearchTest : public TEditorTest {
protected:
    void Show(const std::string& name, const std::string& bytes) {
        if (!started_) Start();
        WriteFileBytes(Dir.File(name), bytes);
        Ed->OpenFile(Dir.File(name), 1);
        Recorder().Clear();
    }
    TCaret& C() { return *Ed->Caret; }
    void Place(int line, int column) {
        C().GoLine(line);
        C().GoColumn(column);
        ASSERT_EQ(C().Line, line);
        ASSERT_EQ(C().Column, column);
    }
    // The caret positions of repeated find next, from where it stands.
    std::vector<std::pair<int, int>> Walk(int steps) {
        std::vector<std::pair<int, int>> at;
        for (int i = 0; i < steps; ++i) {
            Command(TCmd::SearchNext);
            at.emplace_back(C().Line, C().Column);
        }
        return at;
    }
    void Search(const std::string& pattern, const std::string& flags = "") {
        Command(TCmd::SearchPattern, pattern);
        for (char f : flags) Command(TCmd::SearchFlags, std::string(1, f));
    }
    using TPath = std::vector<std::pair<int, int>>;
};

// Line i of a long text: "line i" with the word "needle" on every 50th line at column 8,
// twice on every 100th; enough lines for many pages, most of them never shown.
std::string LongText(int lines) {
    std::string t;
    for (int i = 1; i <= lines; ++i) {
        t += "line " + std::to_string(i % 10) + " ";
        if (i % 50 == 0) t += "needle";
        if (i % 100 == 0) t += " and needle";
        t += "\r\n";
    }
    return t;
}

}  // namespace

TEST_F(TSearchTest, FindNextWalksDownAndUpThroughTheText) {
    Show("a.txt", "one cat, two cat\r\nno\r\ncat cat\r\ndog\r\n");
    Search("cat");
    Place(1, 1);
    EXPECT_EQ(Walk(4), (TPath{{1, 5}, {1, 14}, {3, 1}, {3, 5}}));
    // None further down: the caret stays, and nothing is said.
    EXPECT_EQ(Walk(1), (TPath{{3, 5}}));
    EXPECT_TRUE(Recorder().Texts().empty());

    // Upwards each earlier line gives its leftmost occurrence; on the caret line itself
    // the search still looks right of the caret first.
    Search("cat", "U");
    Place(4, 2);
    EXPECT_EQ(Walk(5), (TPath{{3, 1}, {3, 5}, {1, 5}, {1, 14}, {1, 14}}));
}

TEST_F(TSearchTest, FindNextFromTheLastLineDownOrTheFirstLineUpStaysPut) {
    Show("a.txt", "cat\r\nxx cat cat");
    Search("cat");
    Place(2, 8);
    EXPECT_EQ(Walk(1), (TPath{{2, 8}}));
    Search("cat", "U");
    Place(1, 1);
    EXPECT_EQ(Walk(1), (TPath{{1, 1}}));
}

TEST_F(TSearchTest, FindNextCrossesPagesThatWereNeverShown) {
    Show("long.txt", LongText(5000));
    ASSERT_GT(Ed->Pager->Count(), 50);
    Search("needle");
    Place(1, 1);
    EXPECT_EQ(Walk(4), (TPath{{50, 8}, {100, 8}, {100, 19}, {150, 8}}));
    Command(TCmd::TextEnd);  // the last line; the pages near it are shown
    Place(4999, 1);
    EXPECT_EQ(Walk(1), (TPath{{5000, 8}}));
    Search("needle", "U");
    EXPECT_EQ(Walk(3), (TPath{{5000, 19}, {4950, 8}, {4900, 8}}));
    Place(2010, 3);
    EXPECT_EQ(Walk(3), (TPath{{2000, 8}, {2000, 19}, {1950, 8}}));
    // Not in the text at all: the caret stays where it was.
    Search("needles");
    EXPECT_EQ(Walk(1), (TPath{{1950, 8}}));
}

TEST_F(TSearchTest, CaseOffFindsUpperCaseTextInEveryCodePage) {
    const std::string story = Utf8ToWin(ReadFileBytes(YVE_TEST_DATA_DIR "/russian/story.txt"));
    const std::string text = story + "\r\nГОРОД ЁЛКИ Abc\r\n"_w;
    struct TCase {
        const char* Page;
        std::string Bytes;
    };
    for (const TCase& c : {TCase{"WIN", text}, TCase{"DOS", WinToDosStr(text)},
                           TCase{"KOI", ConvertStr(text, WinToKoiTable())}}) {
        Show(std::string(c.Page) + ".txt", c.Bytes);
        ASSERT_EQ(Ed->Coder().Name, c.Page);
        const int last = Ed->Pager->TotalStr;
        Place(last - 1, 1);
        Search("ёлки"_w, "/");
        EXPECT_EQ(Walk(1), (TPath{{last - 1, 1}})) << c.Page;  // case matters: not found
        Search("ёлки"_w, "=");
        EXPECT_EQ(Walk(1), (TPath{{last, 7}})) << c.Page;
        Search("aBC", "=");
        EXPECT_EQ(Walk(1), (TPath{{last, 12}})) << c.Page;
    }
}

TEST_F(TSearchTest, APatternThatCannotMatchIsNotSearched) {
    Show("koi.txt", ConvertStr(Utf8ToWin(ReadFileBytes(YVE_TEST_DATA_DIR "/russian/story.txt")), WinToKoiTable()));
    ASSERT_EQ(Ed->Coder().Name, "KOI");
    Place(1, 1);
    Search("№ 5"_w);
    EXPECT_EQ(Walk(1), (TPath{{1, 1}}));
    ASSERT_EQ(Recorder().Texts().size(), 1u);
    EXPECT_NE(Recorder().Texts()[0].find("KOI"), std::string::npos);

    // Empty, or holding a line end: nothing happens, silently.
    Recorder().Clear();
    Ed->Seeker->Pattern.clear();
    Command(TCmd::SearchNext);
    Search("\r\n");
    Command(TCmd::SearchNext);
    EXPECT_EQ(C().Line, 1);
    EXPECT_TRUE(Recorder().Texts().empty());
}

TEST_F(TSearchTest, FlagsFollowTheirParameters) {
    Start();
    TSeeker& s = *Ed->Seeker;
    EXPECT_FALSE(s.Up);
    EXPECT_TRUE(s.CaseSensitive);
    const struct {
        const char* Param;
        bool Up, Case;
    } steps[] = {{"U", true, true}, {"=", true, false}, {"x", true, false}, {"D", false, false}, {"/", false, true}};
    for (const auto& st : steps) {
        Command(TCmd::SearchFlags, st.Param);
        EXPECT_EQ(s.Up, st.Up) << st.Param;
        EXPECT_EQ(s.CaseSensitive, st.Case) << st.Param;
    }
}

// Texts and patterns at the edges: an empty text, a binary one, a pattern of 10,000
// bytes that is there and one that is not. Find next and the file search agree.
TEST_F(TSearchTest, OddTextsAndPatternsAreSearchedLikeAnyOther) {
    const std::string big(10000, 'q');
    const struct {
        const char* Name;
        std::string Bytes, Pattern;
        int Line, Column;  // of the hit; 0: none, the caret stays
    } cases[] = {
        {"empty.txt", "", "cat", 0, 0},
        {"bin.dat", std::string("\0\1\2\xff\r\n\0cat\0\x80", 10), "cat", 2, 2},
        {"long.txt", "line\r\nx" + big + "x\r\n", big, 2, 2},
        {"long2.txt", "line\r\nx" + big + "x\r\n", big + "y", 0, 0},
    };
    for (const auto& c : cases) {
        Show(c.Name, c.Bytes);
        const std::pair<int, int> start{C().Line, C().Column};
        Search(c.Pattern);
        Command(TCmd::SearchNext);
        const std::pair<int, int> hit = c.Line ? std::make_pair(c.Line, c.Column) : start;
        EXPECT_EQ(std::make_pair(C().Line, C().Column), hit) << c.Name;

        Show("list.txt", std::string(c.Name) + "\r\n");
        Ed->Seeker->Results.reset();
        Command(TCmd::SearchFile);
        if (c.Line) {
            ASSERT_TRUE(Ed->Seeker->Results) << c.Name;
            const TSeekHit& h = Ed->Seeker->Results->back()->Hits.at(0);
            EXPECT_EQ(std::make_pair(int(h.Line), int(h.Column)), hit) << c.Name;
        } else {
            EXPECT_FALSE(Ed->Seeker->Results) << c.Name;
        }
        EXPECT_TRUE(Recorder().Texts().empty()) << c.Name;
    }
    // An empty pattern does nothing anywhere, and says nothing.
    Show("list.txt", "bin.dat\r\n");
    Ed->Seeker->Pattern.clear();
    Command(TCmd::SearchFile);
    Command(TCmd::SearchFiles);
    EXPECT_EQ(Ed->Filer->ReadMap().Name, Dir.File("list.txt"));
    EXPECT_TRUE(Recorder().Texts().empty());
}

// ---------------------------------------------------------------------------------------
// The file search

TEST_F(TSearchTest, FileSearchFindsEveryHitWithItsLineAndColumn) {
    // Every kind of line end, overlapping hits, and the last line without a line end.
    WriteFileBytes(Dir.File("data.txt"), "aaa\r\nxaa\nLF\rCR\r\n\nb aa\n\raa");
    Show("list.txt", "see data.txt here\r\n");
    Place(1, 6);
    Search("aa");
    Command(TCmd::SearchFile);
    ASSERT_TRUE(Ed->Seeker->Results);
    ASSERT_EQ(Ed->Seeker->Results->size(), 1u);
    const TSeekedFile& f = *Ed->Seeker->Results->back();
    EXPECT_EQ(f.Name, Dir.File("data.txt"));
    std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::string>> hits;
    for (const TSeekHit& h : f.Hits) hits.emplace_back(h.Line, h.Column, h.Offset, h.Text);
    using H = decltype(hits)::value_type;
    EXPECT_EQ(hits, (std::vector<H>{{1, 1, 1, "aaa"},
                                    {1, 2, 2, "aaa"},
                                    {2, 2, 7, "xaa"},
                                    {5, 3, 20, "b aa"},
                                    {6, 1, 24, "aa"}}));

    // A pattern that is the whole last line, case off.
    Search("AA", "=");
    Command(TCmd::SearchFile);
    EXPECT_EQ(Ed->Seeker->Results->back()->Hits.back().Offset, 24);
    EXPECT_TRUE(Recorder().Texts().empty());
}

TEST_F(TSearchTest, FileSearchTracesEachHitAtItsLevel) {
    WriteFileBytes(Dir.File("d.txt"), "xyxy");
    Show("list.txt", "d.txt\r\n");
    const TTraceRecorder traces(1u << qbSeeker);
    Search("xy");
    Command(TCmd::SearchFile);
    EXPECT_EQ(traces.Lines, (std::vector<std::string>{ToDisplay("Нашли в точке 1"_w), ToDisplay("Нашли в точке 3"_w)}));
}

// The name is read as Enter reads it; what cannot be searched is said and never waited
// for (a FIFO is not opened), and nothing is listed.
TEST_F(TSearchTest, FileSearchReportsWhatCannotBeSearched) {
    ASSERT_EQ(::mkdir(Dir.File("sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(Dir.File("pipe").c_str(), 0644), 0);
    WriteFileBytes(Dir.File("empty.txt"), "");
    Show("list.txt", "sub\r\nempty.txt\r\nmissing\r\npipe\r\n");
    Search("x");
    const std::string fileWarn = "W:Ошибка open file "_w;
    const struct {
        int Line;
        std::vector<std::string> Said;
    } cases[] = {
        {1, {fileWarn + Dir.File("sub")}},
        {2, {}},  // an empty file holds nothing, and that is no fault
        {3, {"W:_файл+расширение_ = missing.txt"_w, "W:\"файл+расширение\" = missing.txt"_w}},
        {4, {fileWarn + Dir.File("pipe")}},
    };
    for (const auto& c : cases) {
        Recorder().Clear();
        Place(c.Line, 1);
        Command(TCmd::SearchFile);
        EXPECT_EQ(Recorder().Texts(), c.Said) << c.Line;
        EXPECT_EQ(Ed->Filer->ReadMap().Name, Dir.File("list.txt")) << c.Line;
    }
    EXPECT_FALSE(Ed->Seeker->Results);

    // In a listing, a directory's entry names the directory.
    Ed->OpenFile(Dir.File("micros.dir"), 1);
    ASSERT_TRUE(Ed->ListingMode);
    Recorder().Clear();
    for (std::int32_t n = 1; n <= Ed->Pager->TotalStr; ++n) {
        Place(n, 1);
        if (Ed->CaretLineText().find("/sub/micros.dir") != std::string::npos) break;
    }
    Command(TCmd::SearchFile);
    EXPECT_EQ(Recorder().Texts(), (std::vector<std::string>{fileWarn + Dir.File("sub")}));
}

TEST(SeekerScan, KeepsABoundedNumberOfHitsAndCountsTheRest) {
    TSeeker s(nullptr);
    const std::string text(TSeeker::kMaxHits + 10, 'a');
    TSeekedFile f;
    s.ScanBytes(text.data(), std::int64_t(text.size()), TFinder("a", nullptr), f);
    EXPECT_EQ(f.Hits.size(), TSeeker::kMaxHits);
    EXPECT_EQ(f.More, 10);
    EXPECT_EQ(f.Hits.back().Text.size(), TSeeker::kHitTextMax);
}

// The hits of earlier searches are let go, oldest first, once all of them hold more than
// the bound; the latest file stays.
TEST_F(TSearchTest, ResultsLetTheOldestFilesGoPastTheBound) {
    WriteFileBytes(Dir.File("a.txt"), std::string(TSeeker::kMaxHits - 10, 'a'));
    WriteFileBytes(Dir.File("b.txt"), std::string(20, 'a'));
    Show("list.txt", "a.txt\r\nb.txt\r\n");
    Search("a");
    Place(1, 1);
    Command(TCmd::SearchFile);
    Command(TCmd::Back);
    Place(2, 1);
    Command(TCmd::SearchFile);
    ASSERT_EQ(Ed->Seeker->Results->size(), 1u);
    EXPECT_EQ(Ed->Seeker->Results->back()->Name, Dir.File("b.txt"));
}

TEST_F(TSearchTest, FileSearchShowsItsHitsAsAListingOfLinks) {
    // A DOS-866 file: the listing shows its lines in Windows-1251.
    WriteFileBytes(Dir.File("d.txt"), WinToDosStr("кот\r\n\tа кот!\r\n"_w));
    Show("list.txt", "d.txt\r\n");
    Search("кот"_w);
    Command(TCmd::SearchFile);
    const std::string list = Saver.MainDir + "Hits.dir";
    const std::string bytes = ReadFileBytes(list);
    const std::string link = "\"" + Dir.File("d.txt") + "\"";
    const auto line = [](std::string text) {
        text.resize(58, ' ');
        return text + "!----! ";
    };
    EXPECT_EQ(bytes, line("Поиск \"кот\": 2 в "_w + Dir.File("d.txt")) + link + "\r\n" +  //
                         line("кот"_w) + link + " 1 1\r\n" +                                //
                         line(" а кот!"_w) + link + " 2 4\r\n");
    // Shown at once, as a listing whose name column is the marker's.
    EXPECT_EQ(Ed->Filer->ReadMap().Name, list);
    EXPECT_TRUE(Ed->ListingMode);
    EXPECT_EQ(Ed->NameColumn, 59);
    // F7 in the listing goes from hit to hit.
    Place(2, 1);
    Command(TCmd::SearchNext);
    EXPECT_EQ(C().Line, 3);
}

TEST_F(TSearchTest, TheHitListingSaysHowManyHitsWereOnlyCounted) {
    TSeekedFile f;
    f.Name = "/x/y.txt";
    f.Hits.push_back({3, 4, 20, "abc"});
    f.More = 7;
    Start();
    Ed->Seeker->Pattern = "a!b";  // no '!' before the marker of the first line
    const std::string list = Dir.File("h.dir");
    ASSERT_TRUE(Ed->Seeker->WriteHitList(list, f));
    const std::string bytes = ReadFileBytes(list);
    EXPECT_EQ(bytes.find('!'), 58u);
    EXPECT_NE(bytes.find("... и ещё 7 не показано"_w), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Hits as links

namespace {

// The lines of a listing file, without their line ends.
std::vector<std::string> ListingRows(const std::string& bytes) {
    std::vector<std::string> rows;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        rows.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return rows;
}

class THitTest : public TSearchTest {
protected:
    std::string List() { return Saver.MainDir + "Hits.dir"; }
    std::string Shown() { return Ed->Filer->ReadMap().Name; }
    std::pair<int, int> At() { return {C().Line, C().Column}; }
    // The lines of the hit listing after its header, as text before the marker and link.
    std::vector<std::string> ListLines() {
        std::vector<std::string> out;
        for (const std::string& l : ListingRows(ReadFileBytes(List())))
            out.push_back(Trim(l.substr(0, 58)) + " | " + (l.size() > 65 ? l.substr(65) : std::string()));
        return out;
    }
};

}  // namespace

TEST_F(THitTest, EnterOnAHitOpensItsPlaceAndEscComesBackToThatHit) {
    WriteFileBytes(Dir.File("d.txt"), "cat\r\nno\r\n  cat\r\nxx\r\nthe cat and cat\r\n");
    Show("list.txt", "top\r\nd.txt\r\n");
    Place(2, 1);
    Search("cat");
    Command(TCmd::SearchFile);
    ASSERT_EQ(Shown(), List());
    // The header, then the hits (1,1) (3,3) (5,5) (5,13): the third hit is line 4.
    Place(4, 1);
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), Dir.File("d.txt"));
    EXPECT_EQ(At(), std::make_pair(5, 5));
    Command(TCmd::Back);
    EXPECT_EQ(Shown(), List());
    EXPECT_EQ(C().Line, 4);
    // And back from the list to where the search started.
    Command(TCmd::Back);
    EXPECT_EQ(Shown(), Dir.File("list.txt"));
    EXPECT_EQ(C().Line, 2);
    EXPECT_TRUE(Recorder().Texts().empty());

    // Hits of a file deleted since: Enter changes nothing.
    Command(TCmd::SearchFile);
    ASSERT_EQ(Shown(), List());
    ASSERT_EQ(std::remove(Dir.File("d.txt").c_str()), 0);
    Place(3, 1);
    const std::string before = ReadFileBytes(List());
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), List());
    EXPECT_EQ(At(), std::make_pair(3, 1));
    EXPECT_EQ(ReadFileBytes(List()), before);
    Command(TCmd::Back);
    EXPECT_EQ(Shown(), Dir.File("list.txt"));
}

// A new search run from the hit list replaces the list it shows, and Esc still leads back
// through the visits.
TEST_F(THitTest, ASearchFromTheHitListReplacesIt) {
    WriteFileBytes(Dir.File("d.txt"), "cat\r\ndog cat\r\n");
    Show("list.txt", "d.txt\r\n");
    Search("cat");
    Command(TCmd::SearchFile);
    Place(3, 1);
    Search("dog");
    Command(TCmd::SearchFile);  // names d.txt through the hit's link
    EXPECT_EQ(Shown(), List());
    EXPECT_EQ(Ed->Pager->TotalStr, 2);
    EXPECT_EQ(At(), std::make_pair(2, 1));  // a new list starts on its first hit
    EXPECT_NE(ReadFileBytes(List()).find("\"dog\""), std::string::npos);
    EXPECT_FALSE(FileExistsForTest(List() + ".new"));
}

// ---------------------------------------------------------------------------------------
// Search in files

TEST_F(THitTest, SearchInFilesGoesThroughAListingAndNamesWhatItPassedBy) {
    const std::string t = Dir.File("tree") + "/";
    ASSERT_EQ(::mkdir(t.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((t + "b").c_str(), 0755), 0);
    WriteFileBytes(t + "a.txt", "cat\r\n");
    WriteFileBytes(t + "z.txt", "dog\r\n");
    WriteFileBytes(t + "b/c.txt", "a cat\r\nx\r\ncat");
    WriteFileBytes(t + "b/d.bin", std::string("\0\1cat\0\2", 7));
    WriteFileBytes(t + "b/e.txt", "");
    ASSERT_EQ(::mkfifo((t + "b/pipe").c_str(), 0644), 0);  // never opened: it would wait
    Start();
    Ed->OpenFile(t + "micros.dir", 1);
    ASSERT_TRUE(Ed->ListingMode);
    Recorder().Clear();
    Place(1, 1);
    Search("cat");
    Command(TCmd::SearchFiles);
    EXPECT_EQ(Shown(), List());
    // The sub-directory first, as the listing has it, then the files; the listing's own
    // entries (".", "..", micros.dir) lead nowhere new.
    EXPECT_EQ(ListLines(), (std::vector<std::string>{
                               "Поиск \"cat\": 4 раз в 3 из 5 | \""_w + t + "b\"",
                               "a cat | \"" + t + "b/c.txt\" 1 3",
                               "cat | \"" + t + "b/c.txt\" 3 1",
                               "cat | \"" + t + "b/d.bin\" 1 3",
                               "cat | \"" + t + "a.txt\" 1 1",
                               "Пропущено: 1 | \""_w + t + "b\"",
                               "канал или устройство | \""_w + t + "b/pipe\"",
                           }));
    EXPECT_TRUE(Recorder().Texts().empty());
    // The list's own words must not make it look like KOI8-R to the page guess.
    EXPECT_EQ(Ed->Coder().Name, "WIN");
    // The hits are links like those of a file search.
    Place(3, 1);
    Command(TCmd::Enter);
    EXPECT_EQ(Shown(), t + "b/c.txt");
    EXPECT_EQ(At(), std::make_pair(3, 1));
}

TEST_F(THitTest, EscStopsASearchInFilesAndKeepsWhatItFound) {
    WriteFileBytes(Dir.File("a.txt"), "cat\r\n");
    WriteFileBytes(Dir.File("b.txt"), "cat\r\n");
    // Lines that name no file are passed over without a word.
    Show("list.txt", "no such file here\r\na.txt\r\nb.txt\r\n");
    Search("cat");
    QCoreApplication::postEvent(EdForm, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    Command(TCmd::SearchFiles);
    EXPECT_EQ(Shown(), List());  // the Esc stopped the search and went no further
    EXPECT_EQ(ListLines(), (std::vector<std::string>{
                               "Поиск \"cat\": 1 раз в 1 из 1 | \""_w + Dir.File("a.txt") + "\"",
                               "cat | \"" + Dir.File("a.txt") + "\" 1 1",
                               "Поиск прерван клавишей Esc | \""_w + Dir.File("a.txt") + "\"",
                           }));
    EXPECT_TRUE(Recorder().Texts().empty());

    // Nothing named from the caret down: said, and nothing searched.
    Show("none.txt", "nothing\r\n");
    Command(TCmd::SearchFiles);
    EXPECT_EQ(Recorder().Texts().size(), 1u);
    EXPECT_EQ(Shown(), Dir.File("none.txt"));
}

// Files and directories the user may not read are passed by and named; the walk goes on.
// Run where they really cannot be read: as nobody when the tests run as root.
TEST_F(THitTest, SearchInFilesPassesByWhatCannotBeRead) {
    namespace fs = std::filesystem;
    const std::string t = Dir.File("tree") + "/";
    ASSERT_EQ(::mkdir(t.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((t + "closed").c_str(), 0755), 0);
    WriteFileBytes(t + "closed/x.txt", "cat");
    WriteFileBytes(t + "ok.txt", "cat");
    WriteFileBytes(t + "secret.txt", "cat");
    fs::permissions(t + "closed", fs::perms::none);
    fs::permissions(t + "secret.txt", fs::perms::none);
    fs::permissions(Dir.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    RunWithReadOnlyDirs({t}, [&] {
        TSeeker s(nullptr);
        s.Pattern = "cat";
        TFilesSearch found;
        s.SearchNames({Dir.File("tree")}, found, nullptr);
        ASSERT_EQ(found.Found.size(), 1u);
        EXPECT_EQ(found.Found[0]->Name, t + "ok.txt");
        EXPECT_EQ(found.Searched, 1);
        std::vector<std::pair<std::string, std::string>> skipped;
        for (const TSkippedFile& f : found.Skipped) skipped.emplace_back(f.Name, f.Why);
        using P = std::pair<std::string, std::string>;
        EXPECT_EQ(skipped, (std::vector<P>{{t + "closed", "каталог не читается"_w}, {t + "secret.txt", "не читается"_w}}));
    });
    fs::permissions(t, fs::perms::owner_all);
    fs::permissions(t + "closed", fs::perms::owner_all);
}

// However many files hold hits, at most kMaxHits are kept over all of them.
TEST(SeekerWalk, KeepsABoundedNumberOfHitsOverAllFiles) {
    TTempDir dir;
    WriteFileBytes(dir.File("1.txt"), std::string(TSeeker::kMaxHits - 5, 'a'));
    WriteFileBytes(dir.File("2.txt"), std::string(10, 'a'));
    WriteFileBytes(dir.File("3.txt"), std::string(3, 'a'));
    TSeeker s(nullptr);
    s.Pattern = "a";
    TFilesSearch found;
    s.SearchNames({dir.File("1.txt"), dir.File("2.txt"), dir.File("1.txt"), dir.File("3.txt")}, found, nullptr);
    ASSERT_EQ(found.Found.size(), 2u);  // a file named twice is searched once
    EXPECT_EQ(found.Kept, std::int64_t(TSeeker::kMaxHits));
    EXPECT_EQ(found.Found[1]->Hits.size(), 5u);
    // The third file's hits are only counted, and so is the file.
    EXPECT_EQ(found.More, 5 + 3);
    EXPECT_EQ(found.FilesWithHits, 3);
}
