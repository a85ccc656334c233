// Editing in place through the real main window: keys become command bytes and typed
// characters, the editor changes the caret line and redraws it.
#include <gtest/gtest.h>

#include "app/InputTestSupport.h"
#include "editor/UCaret.h"
#include "platform/AnsiText.h"
#include "support/Image.h"
#include "text/UPager.h"
#include "util/yvDate.h"
#include "util/yvTimer.h"

using namespace yve;
using namespace yve::test;

namespace {

const std::string kProtectedWarning =
    "W:ТЕКСТ ЗАКРЫТ ОТ ИЗМЕНЕНИЙ!\nЧТОБЫ РАЗРЕШИТЬ РЕДАКТИРОВАНИЕ\nНАЖМИТЕ КНОПКУ F3"_w;

class TEditTest : public TInputTest {
protected:
    void Show(const std::string& text, bool editable = true) {
        StartEditor();
        WriteFileBytes(Dir.File("t.txt"), text);
        Ed->OpenFile(Dir.File("t.txt"), 1);
        ASSERT_GT(Ed->Pager->Count(), 0);
        if (editable) Key(Qt::Key_F3);
        Recorder().Clear();
    }
    void Type(const std::string& chars) {
        for (const char c : chars) Key(Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
    }
    void Press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) Key(key);
    }
    TStrOne& Line(std::int32_t n) {
        const std::int32_t k = Ed->Pager->PageByStrNum(n);
        TPgOne* page = Ed->Pager->Page(k);
        if (!page->Opened()) page->Open();
        return *page->StrOne(n - Ed->Pager->FirstStrNum(k) + 1);
    }
    std::int32_t Column() const { return Ed->Caret->Column; }
    // The window as it is now, beside the window after everything is drawn anew: an edit
    // that redraws only its line must leave exactly the full picture.
    void ExpectWindowAsIfRedrawnWhole() {
        TSurface& s = EdForm->Surface;
        TBitmap now(s.Width(), s.Height());
        const TRect all{0, 0, s.Width(), s.Height()};
        now.Canvas.CopyRect(all, s.Canvas, all);
        Press(Qt::Key_F5);
        EXPECT_TRUE(SamePixels(now, s));
    }
};

}  // namespace

TEST_F(TEditTest, TypedCharactersOverwriteAndPadAndBlanksPastTheEndChangeNothing) {
    Show("abcdef\r\nxy\r\n");
    Type("a");  // the same character: nothing changes, no stamp, the caret moves on
    EXPECT_EQ(Line(1).Text, "abcdef");
    EXPECT_EQ(Line(1).Marks, "");
    EXPECT_FALSE(Ed->LineDirty);
    EXPECT_EQ(Column(), 2);
    Type("Zq");
    EXPECT_EQ(Line(1).Text, "aZqdef");
    EXPECT_EQ(Column(), 4);
    ExpectWindowAsIfRedrawnWhole();

    Press(Qt::Key_Down);
    Press(Qt::Key_End);  // column 3, one past "xy"
    Press(Qt::Key_Right, 2);
    Type("!");  // three columns past the end: two blanks before the letter
    EXPECT_EQ(Line(2).Text, "xy  !");
    Press(Qt::Key_Right);
    Type(" ");  // a blank past the end changes nothing, the caret still moves
    EXPECT_EQ(Line(2).Text, "xy  !");
    EXPECT_EQ(Column(), 8);
    ExpectWindowAsIfRedrawnWhole();
    EXPECT_TRUE(Recorder().Boxes.empty()) << Recorder().Texts()[0];
}

TEST_F(TEditTest, BackspaceInsertAndDelete) {
    Show("abcd\r\n");
    Press(Qt::Key_Backspace);  // at column 1: blanks the first character, no move
    EXPECT_EQ(Line(1).Text, " bcd");
    EXPECT_EQ(Column(), 1);
    Press(Qt::Key_Right, 2);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Line(1).Text, "  cd");
    EXPECT_EQ(Column(), 2);

    Press(Qt::Key_Insert);
    EXPECT_EQ(Line(1).Text, "   cd");
    Press(Qt::Key_Right, 2);
    Press(Qt::Key_Delete);
    EXPECT_EQ(Line(1).Text, "   d");
    EXPECT_EQ(Column(), 4);
    ExpectWindowAsIfRedrawnWhole();  // a narrower line leaves no trace of its old end

    Press(Qt::Key_End);
    Press(Qt::Key_Right);  // past the end: Delete and Insert do nothing
    Press(Qt::Key_Delete);
    Press(Qt::Key_Insert);
    EXPECT_EQ(Line(1).Text, "   d");
    // Delete at the last character does not join the next line.
    Press(Qt::Key_Left, 2);
    Press(Qt::Key_Delete);
    EXPECT_EQ(Line(1).Text, "   ");
    EXPECT_EQ(Ed->Pager->TotalStr, 1);
}

TEST_F(TEditTest, TheFirstEditStampsTheLineAndLeavingItStripsBlanksAndCountsIt) {
    Show("one two\r\nsecond\r\nthird\r\n");
    Time.Advance(3723004);  // 11:02:03
    const std::string stamp = "<t.b=" + DayToStr(TodayDay()) + "#" + MsToStr(Clock()) + ">1";
    EXPECT_EQ(stamp, "<t.b=20261212#110203>1");
    Press(Qt::Key_End);
    Press(Qt::Key_Left, 3);
    Type("x");
    Time.Advance(60000);  // later edits of the same line keep the first stamp
    Type("y");
    EXPECT_EQ(Line(1).Text, "one xyo");
    Press(Qt::Key_Delete);
    EXPECT_EQ(Line(1).Text, "one xy");
    Press(Qt::Key_Left);
    Type(" ");
    EXPECT_EQ(Line(1).Text, "one x ");
    EXPECT_EQ(Line(1).Marks, stamp);
    EXPECT_TRUE(Ed->LineDirty);
    EXPECT_EQ(Ed->EditCount, 0);

    Press(Qt::Key_Down);  // leaving the line ends it: blanks go, the edit is counted
    EXPECT_EQ(Line(1).Text, "one x");
    EXPECT_FALSE(Ed->LineDirty);
    EXPECT_EQ(Ed->EditCount, 1);
    Press(Qt::Key_Up);  // a line left unedited counts nothing
    Press(Qt::Key_Down);
    EXPECT_EQ(Ed->EditCount, 1);

    // A caret taken off the edited line without finishing it (as a click does) still
    // has that line finished when the next edit begins elsewhere.
    Press(Qt::Key_End);
    Press(Qt::Key_Left);
    Type(" ");
    EXPECT_EQ(Line(2).Text, "secon ");
    Ed->Caret->SetPos(3, 1);
    Type("T");
    EXPECT_EQ(Line(2).Text, "secon");
    EXPECT_EQ(Line(3).Text, "Third");
    EXPECT_EQ(Ed->EditCount, 2);
    EXPECT_TRUE(Ed->LineDirty);
}

TEST_F(TEditTest, AProtectedTextWarnsAndChangesNothing) {
    Show("abc\r\n", false);
    const TLastPos before = Ed->CurrentPos();
    Type("z");
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Insert);
    Press(Qt::Key_Delete);
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>(4, kProtectedWarning));
    EXPECT_EQ(Line(1).Text, "abc");
    EXPECT_EQ(Line(1).Marks, "");
    EXPECT_EQ(Ed->CurrentPos().JPos, before.JPos);
    EXPECT_FALSE(Ed->LineDirty);
}

TEST_F(TEditTest, AnEditThatChangesThePageWidthRedrawsThePage) {
    // The second line is the widest: an Insert in it widens the page picture, a Delete
    // in it narrows it again; the window always shows what a full redraw shows.
    Show("ab\r\nabcdefgh\r\nabc\r\n");
    const std::int32_t width = Ed->Pager->Page(1)->PixWidth();
    Press(Qt::Key_Down);
    Press(Qt::Key_End);
    Press(Qt::Key_Left);
    Press(Qt::Key_Insert);
    EXPECT_EQ(Line(2).Text, "abcdefg h");
    EXPECT_GT(Ed->Pager->Page(1)->PixWidth(), width);
    EXPECT_EQ(Ed->Pager->Page(1)->Wd, 9);
    ExpectWindowAsIfRedrawnWhole();
    Press(Qt::Key_Delete);
    Press(Qt::Key_Delete);
    EXPECT_EQ(Line(2).Text, "abcdefg");
    EXPECT_LT(Ed->Pager->Page(1)->PixWidth(), width);
    ExpectWindowAsIfRedrawnWhole();
}

TEST_F(TEditTest, TypingIntoAVeryLongLineAndFarPastItsEnd) {
    Show(std::string(100000, 'a') + "\r\nb\r\n");
    Press(Qt::Key_End);
    Press(Qt::Key_Left);
    Type("Z");
    EXPECT_EQ(Line(1).Text.size(), 100000u);
    EXPECT_EQ(Line(1).Text.back(), 'Z');
    // A caret sent far past the end (a count, a macro) does not make a line of gigabytes.
    Ed->Caret->Column = 2000000000;
    Ed->Overwrite('y');
    EXPECT_EQ(Line(1).Text.size(), 100000u);
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
}
