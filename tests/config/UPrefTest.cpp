/*
 * Tests the plain-text preferences: reading and writing the ten-line Plain.txt kept in
 * Saver.MainDir, converting millimetres to pixels, warning about out-of-range values, and
 * replacing a malformed file with the defaults while keeping the user's copy beside it. PrefTest
 * points Saver.MainDir at a fresh work directory and closes Saver's output on both sides of each
 * test. Warnings, boxes and program stops are read through Recorder(). TPref::Load writes the
 * defaults when no file exists and stops the program if they can't be written or read back, while
 * Save only warns when it can't write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/UPref.h"
#include "config/USaver.h"
#include "platform/AnsiText.h"
#include "support/TestSupport.h"
#include "util/StrUtil.h"

using namespace yve;
using namespace yve::test;

namespace {

// The exact bytes Load writes on first start: a title line, then nine lines, each made of
// bar-separated fields followed by a description.
const std::string kDefaultFile =
    "ОПИСАНИЕ ПРАМЕТРОВ ПО УМОЛЧАНИЮ ПЛОСКОГО ТЕКСТА\r\n"
    "|110|110|     PageSize - размер страницы X,Y (297x210 - A4; 205x167 - тетрадный лист )\r\n"
    "|15|10|10|10| ParaSize - размер абзаца (=полей страницы) 10мм=38точек,30=113\r\n"
    "| 1|          AutoWide - true = ширина страницы бесконечна\r\n"
    "|Courier|     FontName\r\n"
    "|10|          FontSize\r\n"
    "|0|0|0|       FontStyle Bold / Italic / UnderLine\r\n"
    "|00|00|A0|    TextColor R/G/B (/FF/FF/FF/ = white; /00/00/00/ = black)\r\n"
    "|80|FF|FF|    ROnlyBkColor цвет фона редактора в режиме ReadOnly\r\n"
    "|A0|FF|A0|    RWBkColor цвет фона редактора в режиме Read/Write\r\n"_w;

class PrefTest : public TWorkDirTest {
protected:
    void SetUp() override {
        TWorkDirTest::SetUp();
        // Output is closed before MainDir changes, so no test starts with something an earlier one
        // left open.
        Saver.CloseOut();
        // The trailing slash matters: file names are appended straight onto MainDir, as in MainDir
        // + "Plain.txt".
        Saver.MainDir = Dir.Path() + "/";
    }
    void TearDown() override {
        Saver.CloseOut();
        Saver.MainDir.clear();
        TWorkDirTest::TearDown();
    }
    std::string PlainFile() const { return Dir.File("Plain.txt"); }
    void WritePlain(const std::string& winText) { WriteFileBytes(PlainFile(), winText); }

    // The default file with one line (1-based) replaced.
    static std::string DefaultsWith(int lineNo, const std::string& line) {
        std::string out;
        std::size_t pos = 0;
        for (int n = 1; pos < kDefaultFile.size(); ++n) {
            const std::size_t end = kDefaultFile.find("\r\n", pos);
            out += (n == lineNo ? line : kDefaultFile.substr(pos, end - pos)) + "\r\n";
            pos = end + 2;
        }
        return out;
    }

    // The defaults traced: 110 mm gives 416 px on both sides; margins of 15 and 10 mm give left 57
    // and top 38, and 10 mm off each far side gives 416 - 38 = 378.
    static void ExpectDefaults(const TPref& pref) {
        const TPlain& p = pref.Plain;
        EXPECT_EQ(p.PageWidth, 416);
        EXPECT_EQ(p.PageHeight, 416);
        EXPECT_EQ(p.TextArea, (TRect{57, 38, 378, 378}));
        EXPECT_EQ(p.WorkRect, p.TextArea);
        EXPECT_TRUE(p.AutoWide);
        EXPECT_EQ(p.Font->Name(), "Courier");
        EXPECT_EQ(p.Font->Size(), 10);
        EXPECT_EQ(p.Font->Style(), 0);
        // Colours are read as R/G/B but stored with blue in the high byte: 00/00/A0 becomes
        // 0xA00000 and 80/FF/FF becomes 0xFFFF80.
        EXPECT_EQ(p.Font->Color(), 0xA00000u);
        EXPECT_EQ(p.ROnlyBkColor, 0xFFFF80u);
        EXPECT_EQ(p.RWBkColor, 0xA0FFA0u);
    }
};

}  // namespace

// 10 mm is 10 × 96 / 25.4 = 37.8, which rounds to 38; the loop checks that the round trip returns
// every millimetre from -200 to 3000.
TEST(PrefUnits, MillimetresAndPixelsAt96PerInch) {
    EXPECT_EQ(MmToPx(10), 38);
    EXPECT_EQ(MmToPx(30), 113);
    EXPECT_EQ(MmToPx(110), 416);
    EXPECT_EQ(MmToPx(-15), -57);
    EXPECT_EQ(PxToMm(416), 110);
    EXPECT_EQ(PxToMm(240), 64);  // 63.5 rounds away from zero
    for (int mm = -200; mm <= 3000; ++mm) ASSERT_EQ(PxToMm(MmToPx(mm)), mm) << mm;
    // Lengths that do not fit stop at the largest, never wrap.
    EXPECT_EQ(MmToPx(2147483647), 2147483647);
    EXPECT_EQ(MmToPx(-2147483648LL), -2147483647 - 1);
}

// With no file present, Load writes the defaults, warns that the file wasn't found, and uses the
// given font object as Plain.Font.
TEST_F(PrefTest, FirstStartWritesTheTenDefaultLines) {
    TFont windowFont;
    TPref pref(&windowFont);
    pref.Load();
    EXPECT_EQ(ReadFileBytes(PlainFile()), kDefaultFile);
    EXPECT_EQ(pref.Plain.Font, &windowFont);  // the window's own font was set
    ExpectDefaults(pref);
    EXPECT_EQ(Recorder().Texts(),
              std::vector<std::string>{"W:Файл "_w + PlainFile() + " НЕ НАЙДЕН!"_w});
}

// On saving, the title and descriptions are written in standard form, blanks around the font name
// are dropped, and each colour field becomes two upper-case hex digits, so "7" is written as "07".
TEST_F(PrefTest, SavingAfterLoadingKeepsEveryNumber) {
    WritePlain(
        "title\r\n"
        "|297|210| A4\r\n"
        "|25|20|15|12|\r\n"
        "|0|\r\n"
        "| times new roman |\r\n"
        "|12|\r\n"
        "|1|0|1|\r\n"
        "|ff|00|7|\r\n"
        "|01|02|03|\r\n"
        "|FE|DC|BA|\r\n");
    // Made without a window font, so Load has to supply a font of its own.
    TPref pref;
    pref.Load();
    EXPECT_TRUE(Recorder().Boxes.empty());
    EXPECT_EQ(pref.Plain.PageWidth, 1123);
    // 297 by 210 mm gives 1123 by 794 px; margins of 25, 20, 15 and 12 mm give 94, 76, 57 and 45.
    EXPECT_EQ(pref.Plain.TextArea, (TRect{94, 76, 1123 - 57, 794 - 45}));
    EXPECT_FALSE(pref.Plain.AutoWide);
    EXPECT_EQ(pref.Plain.Font->Style(), fsBold | fsUnderline);
    // ff/00/7 read as R/G/B is stored as 0x0700FF.
    EXPECT_EQ(pref.Plain.Font->Color(), 0x0700FFu);

    pref.Save();
    const std::string saved = ReadFileBytes(PlainFile());
    EXPECT_EQ(saved,
              "ОПИСАНИЕ ПРАМЕТРОВ ПО УМОЛЧАНИЮ ПЛОСКОГО ТЕКСТА\r\n"
              "|297|210|     PageSize - размер страницы X,Y (297x210 - A4; 205x167 - тетрадный лист )\r\n"
              "|25|20|15|12| ParaSize - размер абзаца (=полей страницы) 10мм=38точек,30=113\r\n"
              "| 0|          AutoWide - true = ширина страницы бесконечна\r\n"
              "|times new roman|   FontName\r\n"
              "|12|          FontSize\r\n"
              "|1|0|1|       FontStyle Bold / Italic / UnderLine\r\n"
              "|FF|00|07|    TextColor R/G/B (/FF/FF/FF/ = white; /00/00/00/ = black)\r\n"
              "|01|02|03|    ROnlyBkColor цвет фона редактора в режиме ReadOnly\r\n"
              "|FE|DC|BA|    RWBkColor цвет фона редактора в режиме Read/Write\r\n"_w);

    // The saved file reads back to the same values and saves to the same bytes.
    TPref again;
    again.Load();
    EXPECT_EQ(again.Plain.TextArea, pref.Plain.TextArea);
    again.Save();
    EXPECT_EQ(ReadFileBytes(PlainFile()), saved);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

// Out-of-range values only warn: they are still used and the file is left as written. The cases
// mark the limits: page sides from 0 to 1000 and margins up to 150 pass, font sizes 0 and 201
// warn, and an unknown face falls back to Courier.
TEST_F(PrefTest, OutOfRangeValuesWarnAndAreUsed) {
    const std::string w = "W:PrefLd:";
    struct {
        int line;
        std::string text;
        std::vector<std::string> warnings;
    } cases[] = {
        {2, "|1000|0|", {}},
        {2, "|0|1000|", {}},
        {2, "|1001|110|", {w + "нехорошая ширина станицы в мм"_w}},
        {2, "|110|-1|", {w + "нехорошая высота станицы в мм"_w}},
        {3, "|151|10|10|10|", {w + "нехорошая ширина поля X1 в мм"_w}},
        {3, "|15|-3|150|10|", {w + "нехорошая ширина поля Y1 в мм"_w}},
        {3, "|0|0|151|1000|",
         {w + "нехорошая ширина поля X2 в мм"_w, w + "нехорошая ширина поля Y2 в мм"_w}},
        {4, "|true|", {w + "AutoWide <> 0 или 1"_w}},
        {5, "|NoSuchFace|", {w + "Фонт с именем NoSuchFace не найден в системе, используем Courier"_w}},
        {5, "|COURIER NEW|", {}},
        {6, "|0|", {w + "размер фонта должен быть 0<0<201"_w}},
        {6, "|201|", {w + "размер фонта должен быть 0<201<201"_w}},
        {8, "|FF|00|00|", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Recorder().Clear();
        WritePlain(DefaultsWith(c.line, c.text));
        TPref pref;
        pref.Plain.AutoWide = false;  // an unreadable AutoWide keeps what was there
        pref.Load();
        EXPECT_EQ(Recorder().Texts(), c.warnings);
        EXPECT_EQ(ReadFileBytes(PlainFile()), DefaultsWith(c.line, c.text));  // not replaced
        const TPlain& p = pref.Plain;
        switch (c.line) {
        // GetFld(..., 1) takes the first value between bars: "|1001|110|" gives 1001.
        case 2: EXPECT_EQ(p.PageWidth, MmToPx(std::stoi(GetFld(c.text, '|', 1)))); break;
        // Even with a margin out of range, the work rect stays equal to the text area.
        case 3: EXPECT_EQ(p.WorkRect, p.TextArea); break;
        case 4: EXPECT_FALSE(p.AutoWide); break;
        // A known face written in other letter case is accepted and kept as written.
        case 5: EXPECT_EQ(p.Font->Name(), c.warnings.empty() ? "COURIER NEW" : "Courier"); break;
        case 6: EXPECT_EQ(p.Font->Size(), std::stoi(GetFld(c.text, '|', 1))); break;
        case 8: EXPECT_EQ(p.Font->Color(), 0x0000FFu); break;  // pure red
        }
    }
}

TEST_F(PrefTest, MalformedFileIsKeptAsideAndTheDefaultsTakeItsPlace) {
    const std::string huge = "|99999999999|110|";
    struct {
        const char* what;
        std::string text;
        int badLine;  // 0: not checked
    } cases[] = {
        {"colour not hexadecimal", DefaultsWith(8, "|GG|00|A0|"), 8},
        {"negative colour", DefaultsWith(9, "|-1|0|0|"), 9},
        {"empty field", DefaultsWith(6, "||"), 6},
        {"font size with exponent", DefaultsWith(6, "|1e3|"), 6},
        {"huge number", DefaultsWith(2, huge), 2},
        {"no bars at all", DefaultsWith(3, "15 10 10 10"), 3},
        {"number with junk", DefaultsWith(2, "|110mm|110|"), 2},
        {"missing lines", "title\r\n|110|110|\r\n|15|10|10|10|\r\n| 1|\r\n|Courier|\r\n", 6},
        {"missing tenth line", kDefaultFile.substr(0, kDefaultFile.rfind("|A0|FF|A0|")), 10},
        {"empty file", "", 2},
        {"binary", std::string("\0\xFF|\r\r\r\x01|\n\0", 10), 0},
        {"hex overflow", DefaultsWith(10, "|100000000|FF|A0|"), 10},
    };
    const std::string bad = PlainFile() + ".bad";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder().Clear();
        // Removed each time, since an existing .bad would send the next copy under another name,
        // as the end of this test shows.
        std::filesystem::remove(bad);
        WritePlain(c.text);
        TPref pref;
        EXPECT_NO_THROW(pref.Load());
        ExpectDefaults(pref);
        EXPECT_EQ(ReadFileBytes(PlainFile()), kDefaultFile);
        EXPECT_EQ(ReadFileBytes(bad), c.text);  // the user's file, byte for byte
        // One warning, naming the line and where the file went.
        const std::vector<std::string> texts = Recorder().Texts();
        ASSERT_EQ(texts.size(), 1u);
        if (c.badLine) {
            EXPECT_EQ(texts[0], "W:Ошибка в строке "_w + std::to_string(c.badLine) + " Plain файла <"_w +
                                    PlainFile() +
                                    ">: настройки заменены значениями по умолчанию.\rВаш файл сохранён как <"_w +
                                    bad + ">.");
        }
    }

    // A file kept before is not replaced by the next one.
    WritePlain(DefaultsWith(6, "|x|"));
    TPref again;
    again.Load();
    // The earlier .bad keeps the last case's bytes; the new malformed file goes to .bad2.
    EXPECT_EQ(ReadFileBytes(bad), cases[std::size(cases) - 1].text);
    EXPECT_EQ(ReadFileBytes(bad + "2"), DefaultsWith(6, "|x|"));
}

TEST_F(PrefTest, ValuesTooLargeToUseAreHeldOnceAndSavedAsUsed) {
    // Out of range but usable values come back as they were; values no pixel count can
    // hold are held at a million, with the range warning, and saved as held.
    std::string file = DefaultsWith(2, "|2147483647|-2147483648|");
    // 13 is the length of "|15|10|10|10|"; the margin line becomes X1 -2147483647, Y1 151, X2
    // 2147483647 and Y2 0.
    file = file.replace(file.find("|15|10|10|10|"), 13, "|-2147483647|151|2147483647|0|");
    // Three blanks after "|10|" match only the font size line, since the margin line has one blank
    // after its last bar.
    file = file.replace(file.find("|10|   "), 4, "|2147483647|");
    WritePlain(file);
    TPref pref;
    pref.Load();
    EXPECT_EQ(Recorder().Texts().size(), 6u);  // width, height, X1, Y1, X2 and the font size
    pref.Save();
    const std::string saved = ReadFileBytes(PlainFile());
    // Each pattern starts with "\n", so it can only match at the start of a line.
    for (const char* values : {"\n|1000000|-1000000|  ", "\n|-1000000|151|1000000|0| ", "\n|1000000|   "})
        EXPECT_NE(saved.find(values), std::string::npos) << values << "\n" << saved;
    // Held once: loading and saving again changes nothing.
    TPref again;
    again.Load();
    again.Save();
    EXPECT_EQ(ReadFileBytes(PlainFile()), saved);

    WritePlain(DefaultsWith(2, "|1001|-5|"));
    TPref usable;
    usable.Load();
    usable.Save();
    // 1001 and -5 are out of range but fit, so they are saved as read.
    EXPECT_NE(ReadFileBytes(PlainFile()).find("\n|1001|-5|  "), std::string::npos);
}

// Colour fields are not range-checked: a red field of 0x100 carries into the green byte, giving
// 0x000100.
TEST_F(PrefTest, ColourFieldsAboveFFAreNotChecked) {
    WritePlain(DefaultsWith(9, "|100|0|0|"));
    TPref pref;
    pref.Load();
    EXPECT_TRUE(Recorder().Boxes.empty());
    EXPECT_EQ(pref.Plain.ROnlyBkColor, 0x000100u);
}

TEST_F(PrefTest, ASaveThatCannotBeWrittenLeavesTheOldFileAndSaysSo) {
    TPref pref;
    pref.Load();
    const std::string old = DefaultsWith(2, "|297|210|");
    WritePlain(old);
    pref.Plain.PageWidth = MmToPx(50);  // a change that cannot be written
    std::filesystem::permissions(Dir.Path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    RunWithReadOnlyDirs({Dir.Path()}, [&] {
        Recorder().Clear();
        pref.Save();
        EXPECT_EQ(Recorder().Texts(),
                  std::vector<std::string>{"W:Невозможно открыть для записи Plain файл <"_w + PlainFile() + ">"});
    });
    EXPECT_EQ(ReadFileBytes(PlainFile()), old);
    // Nothing half-written is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(PrefTest, DefaultsThatCannotBeWrittenStopTheProgram) {
    // This folder doesn't exist, so the first-start write of the defaults fails.
    Saver.MainDir = Dir.Path() + "/gone/";
    TPref pref;
    EXPECT_THROW(pref.Load(), TProgramStopped);
    EXPECT_EQ(Recorder().Texts().back(),
              "W:Невозможно открыть для записи Plain файл <"_w + Saver.MainDir + "Plain.txt>");
}

TEST_F(PrefTest, DefaultsThatCannotBeReadBackStopTheProgram) {
    // With a directory at Plain.txt's path, reading back the defaults fails, and Load stops.
    std::filesystem::create_directory(PlainFile());  // in the way of the written file
    TPref pref;
    EXPECT_THROW(pref.Load(), TProgramStopped);
    EXPECT_EQ(Recorder().Texts().back(),
              "W:Невозможно прочитать только что записанный Plain файл <"_w + PlainFile() + ">");
}

TEST_F(PrefTest, SaveThatCannotWriteWarnsAndGoesOn) {
    TPref pref;
    pref.Load();
    Recorder().Clear();
    Saver.MainDir = Dir.Path() + "/gone/";
    EXPECT_NO_THROW(pref.Save());
    EXPECT_EQ(Recorder().Texts(),
              std::vector<std::string>{"W:Невозможно открыть для записи Plain файл <"_w + Saver.MainDir +
                                       "Plain.txt>"});
    // Unlike Load on first start, a failed Save does not stop the program.
    EXPECT_EQ(Recorder().Stops, 0);
}
