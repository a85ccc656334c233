/*
 * Tests the font dialog on its own and through the editor's font menu item. A font is set with
 * DlgFont and RefreshFontInfo, which draws sample and property lines into a memo area of the
 * dialog's surface and writes the values into the edits. Button1, OK and Cancel read the edits
 * back, and the tests then check DlgFont, the DrawnLines records and the pixels. The system font
 * and colour choosers are replaced by lambdas, and in the editor tests the modal dialog is
 * answered by a queued timer callback.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

#include "app/UMain.h"
#include "config/UPref.h"
#include "config/USaver.h"
#include "editor/UEd.h"
#include "fontdialog/UFntDlg.h"
#include "platform/AnsiText.h"
#include "support/EditorHarness.h"
#include "support/Image.h"
#include "support/TestSupport.h"
#include "text/UPager.h"

using namespace yve;
using namespace yve::test;

namespace {

// Every test starts from this font and compares results against copies of it, so only the
// properties a case changes may differ.
TFont BaseFont() {
    TFont f;
    f.SetName("Courier New");
    f.SetSize(10);  // height -13 at 96 pixels per inch
    f.SetCharset(RUSSIAN_CHARSET);
    f.SetColor(0xA00000);
    return f;
}

// Non-white pixels of a bitmap inside a rectangle.
int Ink(const TBitmap& b, const TRect& r) {
    // Right and Bottom are excluded from the count.
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += PixelAt(b, x, y) != 0xFFFFFF;
    return n;
}

class FontDialogTest : public TWorkDirTest {
protected:
    // The chooser lambdas report a cancelled choice, so Button2 and Button11 leave the font as it
    // is unless a test sets other lambdas.
    void SetUp() override {
        TWorkDirTest::SetUp();
        dlg.FontChooser = [](TFont&) { return false; };
        dlg.ColorChooser = [](TColor) { return std::optional<TColor>{}; };
        Reset(BaseFont());
    }
    // Sets the font and draws the memo and edits from it at once, so DrawnLines and the edit texts
    // match the new font before any click.
    void Reset(const TFont& f) {
        dlg.DlgFont() = f;
        dlg.RefreshFontInfo();
    }
    // The drawn lines' texts, for finding a property line.
    bool Drew(const std::string& text) const {
        for (const auto& l : dlg.DrawnLines())
            if (l.Text == text) return true;
        return false;
    }
    // The pixels of a drawn line are those of the same text drawn alone in the same font.
    void ExpectDrawnAsText(const std::string& text) {
        // The drawn line starts five pixels into the memo and the lone text is drawn at x 5 too,
        // so column x of the copy lines up with column memo.Left plus x of the dialog; the last
        // five columns of the copy are not compared.
        const auto& lines = dlg.DrawnLines();
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.Text == text; });
        ASSERT_NE(it, lines.end()) << text;
        TBitmap alone(TFormFontDialog::kMemo.Width(), it->Height);
        alone.Canvas.Font = dlg.DlgFont();
        alone.Canvas.TextOut(5, 0, text);
        for (int y = 0; y < it->Height; ++y)
            for (int x = 0; x < alone.Width() - 5; ++x)
                ASSERT_EQ(PixelAt(dlg.Surface, TFormFontDialog::kMemo.Left + x, it->At.Y + y), PixelAt(alone, x, y))
                    << text << " at " << x << "," << y;
    }
    TFormFontDialog dlg;
};

}  // namespace

TEST_F(FontDialogTest, SamplesAndPropertiesAreDrawnLineUnderLineInTheMemo) {
    const auto& lines = dlg.DrawnLines();
    // Sixteen sample lines (indices 0 to 15) come first and nine property lines (16 to 24) after
    // them, 25 in all.
    ASSERT_EQ(lines.size(), 25u);
    const TRect memo = TFormFontDialog::kMemo;
    // Lines start five pixels below the memo's top and each is exactly one cell of the dialog font
    // high, so line n stands at Top + 5 + n cell heights.
    int y = memo.Top + 5;
    for (const auto& l : lines) {
        EXPECT_EQ(l.At.X, memo.Left + 5);
        EXPECT_EQ(l.At.Y, y) << l.Text;
        EXPECT_EQ(l.Height, dlg.DlgFont().CellHeight());
        y += l.Height;
        // Every line that fits the memo has ink in its own band.
        if (l.At.Y + l.Height <= memo.Bottom) {
            EXPECT_GT(Ink(dlg.Surface, {memo.Left, l.At.Y, memo.Right, l.At.Y + l.Height}), 20) << l.Text;
        }
    }
    EXPECT_EQ(lines[0].Text, "ABCDEFGHIJKLMNOPQRSTVUWXYZ0123456789");
    EXPECT_FALSE(lines[0].Wide);
    EXPECT_TRUE(lines[1].Wide);
    EXPECT_EQ(lines[4].Text, "WIN: АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_w);
    EXPECT_EQ(lines[6].Text.substr(0, 7), "DOS: \x80\x81");
    EXPECT_EQ(lines[6].Text[11], '\xF0');  // Ё after Е
    EXPECT_EQ(lines[8].Text.substr(0, 8), "KOI8:\xE1\xE2\xF7");
    EXPECT_TRUE(lines[9].Wide);
    EXPECT_EQ(lines[10].Text.size(), 48u);  // the box-drawing characters at their KOI8-R bytes
    EXPECT_EQ(lines[10].Text.substr(0, 4), "\x90\x91\x92\x81");
    EXPECT_EQ(lines[12].Text, "MAC: \x80\x81\x82\x83\x84\x85\xDD\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93"
                              "\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F");
    EXPECT_EQ(lines[13].Text.substr(0, 5), "mac: ");
    EXPECT_EQ(lines[13].Text.back(), '\xDF');  // я
    EXPECT_EQ(lines[14].Text.substr(5, 8), "\xB0\xB1\xB2\xB3\xB4\xB5\xA1\xB6");
    EXPECT_EQ(lines[15].Text.substr(10, 3), "\xD5\xF1\xD6");

    // The handle's value is not known beforehand, so its expected text is taken from the drawn
    // line itself and checked by length below: "Handle=" plus eight digits makes 15 characters.
    const std::vector<std::string> properties = {
        "Height=-13", "Name = Courier New", "CharSet=204 / 204", "Pitch=fpDefault / 0",
        "Styles= / 00", "Handle=" + lines[21].Text.substr(7), "PixPerInch=96", "Size=10", "Color=A00000"};
    for (std::size_t i = 0; i < properties.size(); ++i) EXPECT_EQ(lines[16 + i].Text, properties[i]);
    EXPECT_EQ(lines[21].Text.size(), 15u);  // eight hexadecimal digits
    ExpectDrawnAsText("Size=10");

    // The edits show the values.
    EXPECT_EQ(dlg.Edit3->text(), "10");
    // Edit10, Edit9 and Edit8 hold the colour's bytes lowest first: 0xA00000 reads back as 00, 00
    // and A0.
    EXPECT_EQ(dlg.Edit2->text(), "-13");
    EXPECT_EQ(dlg.Edit6->text(), "204");
    EXPECT_EQ(dlg.Edit10->text() + dlg.Edit9->text() + dlg.Edit8->text(), "0000A0");
    EXPECT_EQ(dlg.ComboBox1->currentText(), "Courier New");
}

TEST_F(FontDialogTest, TheBytesLinesFollowTheCharacterSet) {
    auto winLine = [&] {
        const auto& l = dlg.DrawnLines()[4];
        TBitmap copy(TFormFontDialog::kMemo.Width(), l.Height);
        copy.Canvas.CopyRect({0, 0, copy.Width(), l.Height}, dlg.Surface.Canvas,
                             {TFormFontDialog::kMemo.Left, l.At.Y, TFormFontDialog::kMemo.Right, l.At.Y + l.Height});
        return copy.Image();
    };
    const QImage russian = winLine();
    TFont oem = BaseFont();
    oem.SetCharset(OEM_CHARSET);
    Reset(oem);
    EXPECT_NE(winLine(), russian);
    EXPECT_TRUE(Drew("CharSet=255 / 255"));
}

TEST_F(FontDialogTest, RefreshAppliesTheEditsThatReadAsNewNumbers) {
    struct Case {
        const char* what;
        // Member pointers let one table set any of the dialog's edits; expect builds, from a fresh
        // BaseFont, the font that the click must give.
        std::vector<std::pair<QLineEdit* TFormFontDialog::*, const char*>> edits;
        std::function<void(TFont&)> expect;  // applied to the font before
    };
    // Edits that do not read as a number in range are skipped and the font keeps its value: "1x",
    // 2000000000, "tall", a pixels-per-inch of 0, "GG", a seventh colour digit and a pitch of 256.
    const std::vector<Case> cases = {
        {"size 12", {{&TFormFontDialog::Edit3, "12"}}, [](TFont& f) { f.SetSize(12); }},
        {"size 1x", {{&TFormFontDialog::Edit3, "1x"}}, [](TFont&) {}},
        {"size 0", {{&TFormFontDialog::Edit3, "0"}}, [](TFont& f) { f.SetSize(0); }},
        {"size 1000", {{&TFormFontDialog::Edit3, "1000"}}, [](TFont& f) { f.SetSize(1000); }},
        {"size too large", {{&TFormFontDialog::Edit3, "2000000000"}}, [](TFont&) {}},
        {"height as text", {{&TFormFontDialog::Edit2, "tall"}}, [](TFont&) {}},
        {"height", {{&TFormFontDialog::Edit2, " -20 "}}, [](TFont& f) { f.SetHeight(-20); }},
        {"height and size: size wins", {{&TFormFontDialog::Edit2, "-20"}, {&TFormFontDialog::Edit3, "14"}},
         [](TFont& f) { f.SetSize(14); }},
        {"pixels per inch keep the height", {{&TFormFontDialog::Edit1, "120"}},
         [](TFont& f) { f.SetPixelsPerInch(120); }},
        {"pixels per inch 0", {{&TFormFontDialog::Edit1, "0"}}, [](TFont&) {}},
        {"style is hexadecimal", {{&TFormFontDialog::Edit4, "0B"}},
         [](TFont& f) { f.SetStyle(fsBold | fsItalic | fsStrikeOut); }},
        {"pure red",
         {{&TFormFontDialog::Edit10, "FF"}, {&TFormFontDialog::Edit9, "00"}, {&TFormFontDialog::Edit8, "00"}},
         [](TFont& f) { f.SetColor(0x0000FF); }},
        {"one digit each", {{&TFormFontDialog::Edit10, "f"}, {&TFormFontDialog::Edit9, "0"}, {&TFormFontDialog::Edit8, "1"}},
         [](TFont& f) { f.SetColor(0x01000F); }},
        {"a colour of seven digits", {{&TFormFontDialog::Edit10, "FFF"}}, [](TFont&) {}},
        {"colour as text", {{&TFormFontDialog::Edit9, "GG"}}, [](TFont&) {}},
        {"character set", {{&TFormFontDialog::Edit6, "22"}}, [](TFont& f) { f.SetCharset(22); }},
        {"pitch", {{&TFormFontDialog::Edit7, "$2"}}, [](TFont& f) { f.SetPitch(fpFixed); }},
        {"pitch 256", {{&TFormFontDialog::Edit7, "256"}}, [](TFont&) {}},
    };
    // Blanks around a number are allowed (" -20 "), a leading $ marks hexadecimal ("$2" gives
    // fpFixed), and the style edit is hexadecimal, so "0B" is 1 + 2 + 8: bold, italic and
    // strike-out.
    for (const auto& c : cases) {
        Reset(BaseFont());
        for (const auto& [edit, text] : c.edits) (dlg.*edit)->setText(text);
        // Colour worked examples: FF, 00, 00 gives 0x0000FF and f, 0, 1 gives 0x01000F, Edit10
        // being the low byte; when both height and size are edited only the size is expected to
        // take effect.
        TFont expected = BaseFont();
        c.expect(expected);
        // Button1 reads the edits, applies those that parse, then redraws the memo and rewrites
        // the edits from the resulting font.
        dlg.Button1->click();
        EXPECT_TRUE(dlg.DlgFont() == expected) << c.what << ": size " << dlg.DlgFont().Size() << " height "
                                               << dlg.DlgFont().Height() << " colour " << dlg.DlgFont().Color();
        // The refresh shows the values the font has now.
        EXPECT_EQ(dlg.Edit3->text().toInt(), dlg.DlgFont().Size()) << c.what;
        EXPECT_TRUE(Drew("Size=" + std::to_string(dlg.DlgFont().Size()))) << c.what;
    }
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(FontDialogTest, ACharacterSetAbove255StopsWithAMessageBeforeThePitch) {
    // Size, character set and pitch are read in that order, so the size of 12 takes effect, the
    // set of 300 stops the reading with one message naming 255, and the pitch edit is never
    // applied.
    dlg.Edit3->setText("12");
    dlg.Edit6->setText("300");
    dlg.Edit7->setText("2");
    dlg.Button1->click();
    ASSERT_EQ(Recorder().Texts().size(), 1u);
    EXPECT_NE(Recorder().Texts()[0].find("255"), std::string::npos);
    EXPECT_EQ(dlg.DlgFont().Size(), 12);  // applied before the character set
    EXPECT_EQ(dlg.DlgFont().Charset(), RUSSIAN_CHARSET);
    EXPECT_EQ(dlg.DlgFont().Pitch(), fpDefault);
    EXPECT_EQ(dlg.Edit6->text(), "300");  // left to be put right
    EXPECT_EQ(dlg.Edit7->text(), "2");
    EXPECT_TRUE(Drew("Size=12"));

    // OK does not close over the error; once it is put right it does.
    dlg.BitBtn1->click();
    // OK repeats the check, so each click with a bad set adds a message and leaves ResultFlag at
    // 0; -1 is refused as well.
    EXPECT_EQ(dlg.ResultFlag, 0);
    EXPECT_EQ(Recorder().Texts().size(), 2u);
    dlg.Edit6->setText("-1");
    dlg.BitBtn1->click();
    EXPECT_EQ(Recorder().Texts().size(), 3u);
    dlg.Edit6->setText("204");
    dlg.BitBtn1->click();
    // With the set valid again OK reads on to the pitch edit, whose "2" becomes fpFixed.
    EXPECT_EQ(dlg.ResultFlag, 1);
    EXPECT_EQ(dlg.DlgFont().Pitch(), fpFixed);
}

TEST_F(FontDialogTest, OkAndCancelBothApplyTheEditsButOnlyOkSetsTheFlag) {
    // ResultFlag is set to 1 first so that Cancel's clearing of it can be seen.
    dlg.ResultFlag = 1;
    dlg.Edit3->setText("14");
    dlg.BitBtn2->click();
    EXPECT_EQ(dlg.ResultFlag, 0);
    EXPECT_EQ(dlg.DlgFont().Size(), 14);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);

    // The name is taken from the combo's text as typed, even when no such face exists.
    dlg.ComboBox1->setCurrentText("No Such Font 123");
    dlg.BitBtn1->click();
    EXPECT_EQ(dlg.ResultFlag, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.DlgFont().Name(), "No Such Font 123");
    // A name that is not installed still draws, in the system's stand-in face.
    dlg.RefreshFontInfo();
    const auto& first = dlg.DrawnLines()[0];
    EXPECT_GT(Ink(dlg.Surface, {first.At.X, first.At.Y, TFormFontDialog::kMemo.Right, first.At.Y + first.Height}), 20);

    // The flag is set again so that reject, reached without any button, has something to clear.
    dlg.ResultFlag = 1;
    dlg.reject();  // Esc and the close box
    EXPECT_EQ(dlg.ResultFlag, 0);
}

TEST_F(FontDialogTest, CharSetPlusShowsTheNewLineAfterTheRepaint) {
    TFont f = BaseFont();
    f.SetCharset(22);
    Reset(f);
    // Set 22 is drawn with a name before its number, while 23 is drawn by number only.
    EXPECT_TRUE(Drew("CharSet=fcsUnicode / 22"));
    dlg.Button7->click();
    EXPECT_EQ(dlg.DlgFont().Charset(), 23);
    EXPECT_TRUE(Drew("CharSet=fcsUnicode / 22"));  // only invalidated
    // grab paints the widget, and that paint is when the memo is redrawn from the font's new set.
    dlg.grab();                                   // the repaint
    EXPECT_TRUE(Drew("CharSet=23 / 23"));
    ExpectDrawnAsText("CharSet=23 / 23");
    EXPECT_EQ(dlg.Edit6->text(), "23");

    // A repaint with nothing changed keeps what the user is typing.
    dlg.Edit3->setText("1");
    dlg.grab();
    EXPECT_EQ(dlg.Edit3->text(), "1");
}

TEST_F(FontDialogTest, ButtonsChangeTheirOwnPropertyOnlyHowOftenTheyArePressed) {
    struct Case {
        QPushButton* TFormFontDialog::*button;
        int presses;
        std::function<void(TFont&)> expect;
        const char* line;  // a property line drawn afterwards
    };
    // Worked counts: twelve presses of Button14 take the height from -13 to -25 and twenty of
    // Button15 take it to 7; twelve of Button16 take the size from 10 to 22 and sixteen of
    // Button17 take it to -6; Button12 goes from 96 to 108. Buttons 3 and 7 stop at 255, Button8
    // and Button4 at 0, Button13 at 1, and Buttons 1, 2 and 11 change nothing.
    const std::vector<Case> cases = {
        {&TFormFontDialog::Button1, 20, [](TFont&) {}, "Size=10"},
        {&TFormFontDialog::Button2, 5, [](TFont&) {}, "Size=10"},
        {&TFormFontDialog::Button3, 300, [](TFont& f) { f.SetPitch(255); }, "Pitch=255 / 255"},
        {&TFormFontDialog::Button4, 300, [](TFont&) {}, "Pitch=fpDefault / 0"},
        {&TFormFontDialog::Button5, 12, [](TFont& f) { f.SetStyle(fsBold); }, "Styles=fsBold  / 01"},
        {&TFormFontDialog::Button6, 12, [](TFont&) {}, "Styles= / 00"},
        {&TFormFontDialog::Button7, 300, [](TFont& f) { f.SetCharset(255); }, "CharSet=255 / 255"},
        {&TFormFontDialog::Button8, 300, [](TFont& f) { f.SetCharset(0); }, "CharSet=fcsLatin1 / 0"},
        {&TFormFontDialog::Button9, 12, [](TFont& f) { f.SetStyle(fsItalic); }, "Styles=fsItalic  / 02"},
        {&TFormFontDialog::Button10, 12, [](TFont&) {}, "Styles= / 00"},
        {&TFormFontDialog::Button11, 5, [](TFont&) {}, "Color=A00000"},
        {&TFormFontDialog::Button12, 12, [](TFont& f) { f.SetPixelsPerInch(108); }, "PixPerInch=108"},
        {&TFormFontDialog::Button13, 20, [](TFont& f) { f.SetPixelsPerInch(1); }, "PixPerInch=1"},
        {&TFormFontDialog::Button14, 12, [](TFont& f) { f.SetHeight(-25); }, "Height=-25"},
        {&TFormFontDialog::Button15, 20, [](TFont& f) { f.SetHeight(7); }, "Height=7"},
        {&TFormFontDialog::Button16, 12, [](TFont& f) { f.SetSize(22); }, "Size=22"},
        {&TFormFontDialog::Button17, 16, [](TFont& f) { f.SetSize(-6); }, "Size=-6"},
    };
    for (const auto& c : cases) {
        TFont start = BaseFont();
        if (c.button == &TFormFontDialog::Button13) start.SetPixelsPerInch(8);  // to reach the bottom
        Reset(start);
        for (int i = 0; i < c.presses; ++i) (dlg.*c.button)->click();
        dlg.grab();  // the repaint that draws what the pitch and character-set buttons changed
        TFont expected = start;
        c.expect(expected);
        EXPECT_TRUE(dlg.DlgFont() == expected) << c.line;
        EXPECT_TRUE(Drew(c.line)) << c.line;
    }
    // Size + then Size - comes back to the same height.
    Reset(BaseFont());
    // Eight presses up and eight down give back the exact font, height -13 included, so no size
    // step is lost in converting to and from the height.
    for (int i = 0; i < 8; ++i) dlg.Button16->click();
    for (int i = 0; i < 8; ++i) dlg.Button17->click();
    EXPECT_TRUE(dlg.DlgFont() == BaseFont());
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(FontDialogTest, TheSystemDialogsChangeTheFontButNotItsCharacterSet) {
    // The chooser sets charset 0, but the expected font keeps RUSSIAN_CHARSET, so the dialog takes
    // everything from the chosen font except its character set.
    dlg.FontChooser = [](TFont& f) {
        f.SetName("DejaVu Sans Mono");
        f.SetSize(14);
        f.SetStyle(fsBold);
        f.SetCharset(0);
        return true;
    };
    // Colour 0x00FF00 puts FF in the middle byte, which Edit9 shows.
    dlg.ColorChooser = [](TColor) { return std::optional<TColor>(0x00FF00); };
    dlg.Button2->click();
    dlg.Button11->click();
    TFont expected = BaseFont();
    expected.SetName("DejaVu Sans Mono");
    expected.SetSize(14);
    expected.SetStyle(fsBold);
    expected.SetColor(0x00FF00);
    EXPECT_TRUE(dlg.DlgFont() == expected);
    EXPECT_TRUE(Drew("Name = DejaVu Sans Mono"));
    EXPECT_TRUE(Drew("Color=00FF00"));
    EXPECT_EQ(dlg.Edit9->text(), "FF");
}

TEST_F(FontDialogTest, ShowingFillsTheNamesAndKeepsTheFont) {
    // Showing fills ComboBox1 with installed face names and selects the current font's name.
    dlg.show();
    EXPECT_GT(dlg.ComboBox1->count(), 6);
    EXPECT_NE(dlg.ComboBox1->findText("Courier New"), -1);
    EXPECT_EQ(dlg.ComboBox1->currentText(), "Courier New");
    EXPECT_EQ(dlg.size(), QSize(662, 408));
    // Choosing a name from the list sets it.
    const int dejavu = dlg.ComboBox1->findText("DejaVu Sans Mono");
    ASSERT_NE(dejavu, -1);
    // activated is the combo's signal, emitted here by hand as a user's choice would emit it; the
    // dialog then sets the name and redraws.
    dlg.ComboBox1->activated(dejavu);
    EXPECT_EQ(dlg.DlgFont().Name(), "DejaVu Sans Mono");
    EXPECT_TRUE(Drew("Name = DejaVu Sans Mono"));
    dlg.hide();
}

// ---- The menu item in the whole editor

namespace {

// Answers the modal dialog from inside its loop: edits, then OK or Cancel.
void AnswerDialog(std::function<void(TFormFontDialog&)> answer) {
    // MFontClick returns only when the dialog closes, so the answer is queued before the call; the
    // zero-delay timer fires once the dialog's loop runs, and the answer's own click closes it.
    QTimer::singleShot(0, [answer] { answer(*FormFontDialog); });
}

}  // namespace

TEST_F(TEditorTest, FontItemOkGivesTheTextTheFontAndKeepsIt) {
    Start();
    ASSERT_EQ(Ed->Ready, ReadyMark);
    Recorder().Clear();
    // copy makes the earlier pixels independent of later drawing on the surface.
    const QImage before = EdForm->Surface.Image().copy();
    const std::string plainBefore = ReadFileBytes(Saver.MainDir + "Plain.txt");
    AnswerDialog([](TFormFontDialog& d) {
        EXPECT_EQ(d.DlgFont().Charset(), RUSSIAN_CHARSET);  // the listing is shown as WIN
        // The dialog opens on the editor's text font, not on BaseFont.
        EXPECT_EQ(d.DlgFont().Name(), "Courier");
        d.ComboBox1->setCurrentText("DejaVu Sans Mono");
        d.Edit3->setText("14");
        d.BitBtn1->click();
    });
    EdForm->MFontClick();
    EXPECT_EQ(EdForm->FormFont().Name(), "DejaVu Sans Mono");
    EXPECT_EQ(EdForm->FormFont().Size(), 14);
    EXPECT_EQ(Ed->DisplayTags().Font.Name, "DejaVu Sans Mono");
    EXPECT_EQ(Ed->DisplayTags().Font.Size, 14);
    EXPECT_NE(EdForm->Surface.Image(), before);
    EXPECT_TRUE(Recorder().Boxes.empty());

    // Kept: the next start reads it from Plain.txt and draws with it.
    const QImage after = EdForm->Surface.Image().copy();
    Restart();
    const std::string plain = ReadFileBytes(Saver.MainDir + "Plain.txt");
    // The name stands between bars on its own line with the FontName label, and the size line
    // follows it.
    EXPECT_NE(plain.find("\r\n|DejaVu Sans Mono|   FontName\r\n|14|"), std::string::npos) << plain;
    EXPECT_NE(plain, plainBefore);
    EXPECT_EQ(EdForm->FormFont().Name(), "DejaVu Sans Mono");
    EXPECT_EQ(Ed->DisplayTags().Font.Size, 14);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(TEditorTest, FontItemCancelChangesNothingThatIsKept) {
    Start();
    const TFont font = EdForm->FormFont();
    const std::int32_t nviz = Ed->NViz;
    AnswerDialog([](TFormFontDialog& d) {
        d.ComboBox1->setCurrentText("DejaVu Sans Mono");
        d.Edit3->setText("14");
        d.BitBtn2->click();
    });
    EdForm->MFontClick();
    EXPECT_EQ(FormFontDialog->DlgFont().Size(), 14);  // the edits were applied to the dialog's font
    EXPECT_TRUE(EdForm->FormFont() == font);
    EXPECT_GT(Ed->NViz, nviz);  // drawn anew all the same
    // After a restart the form font is still the old one, so Cancel left no new font to be read
    // back.
    Restart();
    EXPECT_TRUE(EdForm->FormFont() == font);
}

TEST_F(TEditorTest, FontDialogShowsTheCharacterSetOfTheShownText) {
    WriteFileBytes(Dir.File("dos.txt"), "\x8F\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0\r\n\xC9\xCD\xBB\r\n");
    Start();
    Show("dos.txt");
    // The dialog must open with the character set of the shown text's code page and, on OK, hand
    // that set on to the display tags.
    std::uint8_t seen = 0;
    AnswerDialog([&seen](TFormFontDialog& d) {
        seen = d.DlgFont().Charset();
        d.BitBtn1->click();
    });
    EdForm->MFontClick();
    EXPECT_EQ(seen, OEM_CHARSET);
    EXPECT_EQ(Ed->DisplayTags().Font.Charset, OEM_CHARSET);
}

TEST_F(TEditorTest, FontItemLaysTheTextOutAgainForALargeOrZeroSize) {
    Start();
    // Both sizes must still lay the text out into at least one page holding more than one line.
    for (const char* size : {"300", "0"}) {
        AnswerDialog([size](TFormFontDialog& d) {
            d.Edit3->setText(size);
            d.BitBtn1->click();
        });
        EdForm->MFontClick();
        EXPECT_EQ(std::to_string(EdForm->FormFont().Size()), size);
        EXPECT_GT(Ed->Pager->Count(), 0);
        EXPECT_GT(Ed->Pager->TotalStr, 1) << size;
        // Cut anew: a line taller than the page is a page of its own.
        if (std::string(size) == "300") {
            EXPECT_EQ(Ed->Pager->Count(), Ed->Pager->TotalStr);
        }
    }
}
