#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <sys/stat.h>
#include <unistd.h>

#include "app/UMain.h"
#include "config/UPref.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "editor/UFramer.h"
#include "infoline/UInf.h"
#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "support/EditorHarness.h"
#include "support/Image.h"
#include "text/UPager.h"
#include "text/UTxtShop.h"

using namespace yve;
using namespace yve::test;

namespace {

std::string Lines(int count, const std::string& stem = "line ") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += stem + std::to_string(i) + "\r\n";
    return text;
}

}  // namespace

TEST_F(TEditorTest, StartShowsTheListingOfTheWorkingDirectoryAsPages) {
    Start();
    ASSERT_NE(Ed, nullptr);
    EXPECT_EQ(Ed->Ready, ReadyMark);
    EXPECT_TRUE(Ed->ListingMode);
    ASSERT_EQ(Ed->Pager->Count(), 1);
    EXPECT_EQ(EdForm->windowTitle().toStdString(), "yve - " + Dir.Path() + "/micros.dir");
    EXPECT_EQ(Ed->Caret->Line, 1);

    const TBitmap& win = EdForm->Surface;
    const TPgOne& page = *Ed->Pager->Page(1);
    const TRect r = page.ScreenRect();
    const TRect& area = Ed->Framer->TextArea;
    EXPECT_EQ(r.Left, area.Left);  // the page stands at the text area's corner
    EXPECT_EQ(r.Top, area.Top);
    EXPECT_GT(r.Width(), 0);

    // The frame around the page has the read-only colour of the preferences.
    EXPECT_EQ(Ed->BgColor, Ed->Pref->Plain.ROnlyBkColor);
    EXPECT_EQ(PixelAt(win, 2, 2), Ed->Pref->Plain.ROnlyBkColor);
    EXPECT_EQ(PixelAt(win, r.Left + 5, r.Bottom + 10), Ed->Pref->Plain.ROnlyBkColor);
    // A blue outline just outside the page.
    EXPECT_EQ(PixelAt(win, r.Left - 1, r.Top - 1), 0xFF0000u);
    EXPECT_EQ(PixelAt(win, r.Left + 3, r.Bottom), 0xFF0000u);
    // Right of the short header line: the page's background pattern.
    const TStrOne* header = const_cast<TPgOne&>(page).StrOne(2);
    ASSERT_NE(header, nullptr);
    const int lx = std::min(r.Width() - 1, win.Width() - 1 - r.Left);
    const int ly = header->Y + header->Height / 2;
    ASSERT_LT(header->Width, lx);
    EXPECT_EQ(PixelAt(win, r.Left + lx, r.Top + ly), PageBackColor(lx, ly));
    EXPECT_EQ(PageBackColor(0, 0), 0xFFFFFFu);  // white corners
    EXPECT_NE(PageBackColor(3, 3), 0xFFFFFFu);  // a pale blue cushion inside
    // The text is drawn in the text colour.
    int textPixels = 0;
    const TColor textColor = Ed->Pref->Plain.Font->Color();
    for (int y = r.Top + header->Y; y < r.Top + header->Y + header->Height; ++y)
        for (int x = r.Left; x < r.Left + header->Width; ++x)
        {
            // Smoothed glyphs blend the text colour (blue here) with the white cell.
            const TColor c = PixelAt(win, x, y);
            const int red = int(c & 0xFF), green = int((c >> 8) & 0xFF), blue = int(c >> 16 & 0xFF);
            textPixels += red == green && red < 0xC0 && blue > red + 0x20;
        }
    EXPECT_EQ(textColor, 0xA00000u);
    EXPECT_GT(textPixels, 20);

    // The information line shows the mode and the code page.
    EXPECT_NE(FieldText("RW").find('='), std::string::npos);
    EXPECT_NE(FieldText("Cd").find("WIN"), std::string::npos);
}

TEST_F(TEditorTest, ListingsAreRecognisedByTheirExtension) {
    Start();
    struct Case {
        const char* name;
        bool listing;
    } cases[] = {{"list.dir", true}, {"x.Dirs", true}, {"Dirs.txt", false}, {"plain", false}};
    for (const auto& c : cases) {
        WriteFileBytes(Dir.File(c.name), "some text\r\n");
        Show(c.name);
        EXPECT_EQ(Ed->ListingMode, c.listing) << c.name;
    }
}

TEST_F(TEditorTest, NameColumnComesFromTheFirstLinesMarkerPair) {
    Start();
    struct Case {
        int first, second, expected;
    } cases[] = {{59, 64, 59}, {30, 35, 30}, {40, 44, 30}, {40, 46, 30}};
    for (const auto& c : cases) {
        std::string line(70, ':');
        line[std::size_t(c.first - 1)] = '!';
        line[std::size_t(c.second - 1)] = '!';
        WriteFileBytes(Dir.File("t.dir"), line + "\r\nnext\r\n");
        Show("t.dir");
        EXPECT_EQ(Ed->NameColumn, c.expected) << c.first << "," << c.second;
    }
}

TEST_F(TEditorTest, EmptyAndSinglePageTexts) {
    Start();
    WriteFileBytes(Dir.File("empty.txt"), "");
    Recorder().Clear();
    Show("empty.txt");
    EXPECT_EQ(Ed->Pager->Count(), 0);
    EXPECT_TRUE(Recorder().Boxes.empty());
    EXPECT_EQ(PixelAt(EdForm->Surface, 100, 100), Ed->BgColor);  // nothing drawn but the frame

    WriteFileBytes(Dir.File("one.txt"), Lines(3));
    Show("one.txt");
    ASSERT_EQ(Ed->Pager->Count(), 1);
    EXPECT_EQ(Ed->Pager->TotalStr, 3);
}

TEST_F(TEditorTest, EveryPageBelowTheCurrentIsDrawnWhileItFitsTheFrame) {
    Start();
    WriteFileBytes(Dir.File("long.txt"), Lines(300));
    Show("long.txt");
    ASSERT_GT(Ed->Pager->Count(), 2);
    const TRect first = Ed->Pager->Page(1)->ScreenRect();
    const TRect second = Ed->Pager->Page(2)->ScreenRect();
    EXPECT_EQ(second.Top, first.Bottom);  // pages stand one under the other
    EXPECT_EQ(Ed->Pager->Page(Ed->Pager->Count())->ScreenRect(), TRect{});  // never reached
}

TEST_F(TEditorTest, PagesAboveTheCurrentAreDrawnWhileTheFrameShowsThem) {
    Start();
    WriteFileBytes(Dir.File("long.txt"), Lines(300));
    Show("long.txt");
    ASSERT_GT(Ed->Pager->Count(), 4);
    Ed->Pager->SetPg(4);
    TPgOne& current = *Ed->Pager->Page(4);
    current.Open();
    // Scrolled down by one and a half pages: page 3 stands whole above the current one
    // and the lower half of page 2 above that.
    Ed->Framer->ScrollY = current.PixHeight() * 3 / 2;
    Ed->DrawPages();
    const TRect r = current.ScreenRect();
    const TRect above = Ed->Pager->Page(3)->ScreenRect();
    const TRect second = Ed->Pager->Page(2)->ScreenRect();
    ASSERT_GT(r.Top, above.Height());
    EXPECT_EQ(above.Bottom, r.Top);
    EXPECT_EQ(second.Bottom, above.Top);
    EXPECT_LT(second.Top, 0);
    // What shows there is the pages, not the frame's background: the outline on the left
    // and the white page corner (the cushion pattern starts white).
    for (const TRect& page : {above, second}) {
        EXPECT_EQ(PixelAt(EdForm->Surface, page.Left - 1, std::max(0, page.Top) + 5), 0xFF0000u);
        EXPECT_NE(PixelAt(EdForm->Surface, page.Left + 2, page.Bottom - 2), Ed->BgColor);
    }
}

TEST_F(TEditorTest, ChangingTheCodePageLaysTheTextOutAgain) {
    Start();
    WriteFileBytes(Dir.File("w.txt"), "Привет, мир\r\n"_w);
    Show("w.txt");
    EXPECT_EQ(Ed->Coder().Name, "WIN");
    const int before = Ed->NViz;
    Command(TCmd::CodePage, "WIN");  // already current: nothing is laid out again
    EXPECT_EQ(Ed->NViz, before);
    Command(TCmd::CodePage, "DOS");
    EXPECT_EQ(Ed->Coder().Name, "DOS");
    EXPECT_EQ(Ed->NViz, before + 1);
    EXPECT_EQ(EdForm->MDosWin->title().toStdString(), "DOS");
    EXPECT_NE(FieldText("Cd").find("DOS"), std::string::npos);
    Command(TCmd::CodePage, "KOI");
    EXPECT_EQ(Ed->Coder().Name, "KOI");
    EXPECT_EQ(Ed->NViz, before + 2);
    EXPECT_EQ(Ed->Pager->Count(), 1);
}

TEST_F(TEditorTest, AFileThatCannotBeShownLeavesAnEmptyText) {
    Start();
    const std::string dir = Dir.File("sub");
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    Recorder().Clear();
    Ed->ShowFile(dir);  // a directory cannot be mapped
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{"W: 12345// Error"});
    EXPECT_EQ(Ed->Pager->Count(), 0);
    EXPECT_EQ(Ed->TxtShop->Len, 0);
    Command(TCmd::Repaint);  // drawing again reads nothing

    Recorder().Clear();
    WriteFileBytes(Dir.File("shown.txt"), Lines(5));
    Show("shown.txt");
    Show("vanished.txt");  // Enter on a name that is gone: the shown text stays
    EXPECT_EQ(Ed->Pager->TotalStr, 5);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(TEditorTest, OddTextsAreShownWithoutHarm) {
    Start();
    std::string binary;
    for (int i = 0; i < 5000; ++i) binary += char(i * 37 % 256);
    WriteFileBytes(Dir.File("bin.dat"), binary);
    Show("bin.dat");
    EXPECT_GT(Ed->Pager->Count(), 0);

    WriteFileBytes(Dir.File("wide.txt"), std::string(20000, 'x') + "\r\nshort\r\n");
    Show("wide.txt");
    EXPECT_EQ(Ed->Pager->TotalStr, 2);
    Command(TCmd::Repaint);
}

TEST_F(TEditorTest, AFileRenamedOverKeepsItsViewAndAShrunkFileDoesNotCrash) {
    Start();
    WriteFileBytes(Dir.File("log.txt"), Lines(4000));
    Show("log.txt");
    const int pages = Ed->Pager->Count();
    ASSERT_GT(pages, 3);

    // Renamed over: the old view stays valid.
    WriteFileBytes(Dir.File("new.txt"), "replacement\r\n");
    ASSERT_EQ(::rename(Dir.File("new.txt").c_str(), Dir.File("log.txt").c_str()), 0);
    Ed->Pager->SetPg(2);
    Ed->Paint();
    EXPECT_EQ(Ed->Pager->Page(2)->GetStr(1).substr(0, 5), "line ");

    // Truncated in place: the pages past the new end read as zeros, and the user is told.
    WriteFileBytes(Dir.File("rot.txt"), Lines(4000));
    Show("rot.txt");
    ASSERT_EQ(::truncate(Dir.File("rot.txt").c_str(), 10), 0);
    Recorder().Clear();
    Ed->Pager->SetPg(Ed->Pager->Count());
    Ed->Paint();
    ASSERT_FALSE(Recorder().Texts().empty());
    EXPECT_NE(Recorder().Texts().back().find("укорочен другой программой"_w), std::string::npos);
}

TEST_F(TEditorTest, PageSizeOfZeroDoesNotHangPagination) {
    Start();
    std::string plain = ReadFileBytes(Dir.File("Plain.txt"));
    const auto at = plain.find("|110|110|");
    ASSERT_NE(at, std::string::npos);
    plain.replace(at, 9, "|0|0|    ");
    RestartWithPlain(plain);
    ASSERT_EQ(Ed->Pref->Plain.PageHeight, 0);
    WriteFileBytes(Dir.File("t.txt"), Lines(50));
    Show("t.txt");
    EXPECT_EQ(Ed->Pager->TotalStr, 50);
    EXPECT_EQ(Ed->Pager->Count(), 50);  // every line still has a page
}

TEST_F(TEditorTest, AStoredFrameSizeOfZeroLeavesTheWindowAlone) {
    Start();
    TFiler& filer = *Ed->Filer;
    if (!filer.CurStack()) filer.ICStack = filer.AddStack(std::make_unique<TVFSStackRec>());
    TVFSStackRec* visit = filer.CurStack();
    ASSERT_NE(visit, nullptr);
    visit->LastPos.IStr = 1;  // the visit's own position is the one restored
    const QSize before = EdForm->size();
    for (const TPoint frame : {TPoint{0, 0}, TPoint{0, 250}, TPoint{300, 0}, TPoint{-4, 250}}) {
        visit->LastPos.Frame = frame;
        Ed->RestoreLastPos();
        EXPECT_EQ(EdForm->size(), before) << frame.X << "," << frame.Y;
    }
    // A size of its own does resize the window: the cases above reached the check.
    visit->LastPos.Frame = TPoint{300, 250};
    Ed->RestoreLastPos();
    EXPECT_NE(EdForm->size(), before);
}

TEST_F(TEditorTest, TheTestItemDrawsItsLineOverTheCurrentPage) {
    Start();
    WriteFileBytes(Dir.File("t.txt"), "          \r\n          \r\n");
    Show("t.txt");
    const TRect r = Ed->Pager->Page(1)->ScreenRect();
    auto inkAt = [&] {
        int ink = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) ink += PixelAt(EdForm->Surface, x, y) != 0xFFFFFFu;
        return ink;
    };
    const int blank = inkAt();

    Recorder().Clear();
    EdForm->MTest->trigger();  // no Test.txt yet: said so, nothing drawn
    EXPECT_EQ(Recorder().Texts(),
              std::vector<std::string>{"W:Файл "_w + Dir.File("Test.txt") + " НЕ НАЙДЕН!"_w});
    EXPECT_EQ(inkAt(), blank);

    WriteFileBytes(Dir.File("Test.txt"), "<B=1>ПРОБА\r\n"_w);
    EdForm->MTest->trigger();
    EXPECT_GT(inkAt(), blank + 20);
}
