/*
 * Tests the information line: loading its field table from FldLst.txt in the work directory,
 * storing values, formatting them, keeping history and drawing fields on a canvas. On a first
 * start the table is written from the built-in default and then read back. Malformed rows are
 * reported by line and column and skipped. The fixture pins the clock, silences traces and points
 * Saver.MainDir at a scratch directory. Every test must call Load (InitInf, then LoadInf) before
 * it touches the fields. The drawing fixture sets a fixed-pitch font, so each field cell is W by H
 * pixels and can be checked pixel by pixel.
 */
#include "infoline/UInf.h"

#include <gtest/gtest.h>

#include "config/USaver.h"
#include "platform/AnsiText.h"
#include "platform/Canvas.h"
#include "platform/Report.h"
#include "platform/Time.h"
#include "support/Image.h"
#include "support/TestSupport.h"
#include "util/ScopedValue.h"
#include "util/StrUtil.h"
#include "util/yvTimer.h"

using namespace yve;
using namespace yve::test;

namespace {

// Colours keep red in the low byte, so kRed is 0x0000FF and kYellow 0x00FFFF; kNone is what the
// loader gives for a blank or unknown colour name.
constexpr TColor kSilver = 0xC0C0C0, kYellow = 0x00FFFF, kFuchsia = 0xFF00FF, kRed = 0x0000FF,
                 kBlack = 0x000000, kNone = 0x1FFFFFFF;

const std::string kHeader =
    "title\r\n|ColorBack|\r\n|clSilver |\r\nfields\r\n|ID|...\r\n|1==2\r\n";

// Keeps the order of the list, so duplicates and display order can be compared as well.
std::vector<std::string> Ids(const std::vector<TInfField*>& fields) {
    std::vector<std::string> ids;
    for (const TInfField* f : fields) ids.push_back(f->ID);
    return ids;
}

class InfTest : public TWorkDirTest {
protected:
    // Time is declared before Installed so that it exists when it is installed as the time source;
    // Time.Advance then moves every stamp the line takes.
    TManualTime Time{TDateTime{2026, 12, 12, 10, 0, 0, 0}};
    TScopedTimeSource Installed{Time};
    TInf Inf;
    // Keeps every trace off during a test; the tests that check a trace set their own bit in
    // TrasFlags.
    const TScopedValue<std::uint32_t> tracesOff_{TrasFlags, 0u};  // given back after the test

    void SetUp() override {
        TWorkDirTest::SetUp();
        TimerStartUp();
        // The trailing slash is needed because file names are appended directly, as in MainDir +
        // "FldLst.txt".
        Saver.MainDir = Dir.Path() + "/";
    }
    void TearDown() override {
        // Closes the saver's output and clears MainDir before the base class removes the
        // directory, so nothing points into a removed path.
        Saver.CloseOut();
        Saver.MainDir.clear();
        TWorkDirTest::TearDown();
    }
    // With a null canvas nothing is painted, but values, texts and stamps still work.
    void Load(TCanvas* canvas = nullptr) {
        Inf.InitInf(canvas, 0);
        Inf.LoadInf();
    }
    // Replaces the whole table, then loads it again into the same Inf.
    void LoadRows(const std::string& rows) {
        WriteFileBytes(Dir.File("FldLst.txt"), kHeader + rows);
        Load();
    }
    TInfField& Field(const char* id) {
        TInfField* f = Inf.FindField(id);
        EXPECT_NE(f, nullptr) << id;
        return *f;
    }
};

}  // namespace

TEST_F(InfTest, AFirstStartWritesTheDefaultTableAndLoadsIt) {
    Load();
    EXPECT_EQ(ReadFileBytes(Dir.File("FldLst.txt")), ReadFileBytes(YVE_TEST_DATA_DIR "/config/FldLst.txt"));

    EXPECT_EQ(Inf.Count, 20);
    EXPECT_EQ(Inf.ActCount, 12);
    EXPECT_EQ(Inf.VizCount, 11);
    EXPECT_EQ(Ids(Inf.VizFields),
              (std::vector<std::string>{"XY", "CC", "KC", "SS", "RW", "xy", "TS", "cp", "W2", "Cd", "NS"}));
    EXPECT_EQ(Inf.LogCount, 2);
    EXPECT_EQ(Ids(Inf.LogFields), (std::vector<std::string>{"TS", "NS"}));
    EXPECT_EQ(Inf.BackColor, kSilver);
    EXPECT_EQ(Inf.TimeFrom, 5);
    EXPECT_EQ(Inf.TimeTo, 12);

    // Value lengths derived from the item counts; the bit field gets the byte it needs.
    const std::pair<const char*, int> lengths[] = {{"XY", 4}, {"CC", 1}, {"KC", 2}, {"W2", 4},
                                                   {"RW", 1}, {"Cd", 3}, {"SS", 1}, {"TS", 0}};
    // A bit field such as SS gets one byte; TS stores text of its own, so its length is 0.
    for (const auto& [id, ld] : lengths) EXPECT_EQ(Field(id).LD, ld) << id;
    const TInfField& cc = Field("CC");
    EXPECT_EQ(cc.ColorBk, kFuchsia);
    EXPECT_EQ(cc.Format, "Cd=%x");
    EXPECT_EQ(cc.Comment, "Код символа"_w);
    EXPECT_EQ(Field("UM").N16, 20);
    EXPECT_EQ(Field("UM").N18, 120);
    EXPECT_TRUE(Field("TS").Store->Logging);

    // The second start reads the file it wrote, without a warning.
    Recorder().Clear();
    // A second instance reads the file the first start wrote; it must parse it with no message
    // box.
    TInf again;
    again.InitInf(nullptr, 0);
    again.LoadInf();
    EXPECT_EQ(again.Count, 20);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(InfTest, MalformedRowsAreReportedByLineAndSkipped) {
    const std::string good = "|A1|1|1|0|0|1|2|clRed|clBlack|0|1|L|C|%d|first|0|0|0\r\n";
    const std::string bad[] = {
        "|B1|1|1|0|0|1|2|clRed|clBlack|0|1|L|C\r\n",              // short row
        "|B2|1|1|0|0|x1|2|clRed|clBlack|0|1|L|C|%d|c|0|0|0\r\n",  // Pos not a number
        "||1|1|0|0|1|2|clRed|clBlack|0|1|L|C|%d|c|0|0|0\r\n",     // empty ID
        "|B|1|1|0|0|1|2|clRed|clBlack|0|1|L|C|%d|c|0|0|0\r\n",    // one-character ID
        "|B5|1|1|256|0|1|2|clRed|clBlack|0|1|L|C|%d|c|0|0|0\r\n", // Z above 255
        "|B6|1|1|0|0|1|2|clRed|clBlack|0|1||C|%d|c|0|0|0\r\n",    // empty CD
        "|B7|1|1|0|0|1|2|clRed|clBlack|0|1|L| |%d|c|0|0|0\r\n",   // empty FD
        "|B8|1|1|0|0|1|2|clRed|clBlack|-1|1|L|C|%d|c|0|0|0\r\n",  // negative length
        "|B9|1|1|0|0|1|2|clRed|clBlack|0|1|L|C|%d|c|0|0|99999999999\r\n",
        "|BA|1|1|0|0|1|5000|clRed|clBlack|0|1|L|C|%d|c|0|0|0\r\n",  // wider than any line
        "|BB|1|1|0|0|1|2|clRed|clBlack|0|1|L|C|%d\r\n",         // ends after its Format
    };
    std::string rows = good + "\r\n   \r\n";
    for (const auto& b : bad) rows += b;
    // Loose but loadable: a word for a flag, an unknown colour, the trailing numbers left
    // out, a duplicate identifier.
    rows += "|A2|yes|1|0|0|3|4|clPink|clBlack|0|2|I|C|%d|second\r\n";
    // A duplicate identifier is still loaded; FindField returns the first A1, whose comment is
    // "first".
    rows += "|A1|1|1|0|0|9|9|clRed|clBlack|0|1|L|C|%d|duplicate|0|0|0\r\n";
    // A value length of 0 is derived while the items fit four bytes.
    const struct {
        const char* id;
        const char* nd;
        const char* cd;
        int ld;
    } derived[] = {{"D1", "4", "B", 4}, {"D2", "5", "B", 0}, {"D3", "2", "I", 4},
                   {"D4", "3", "I", 0}, {"D5", "1", "L", 4}, {"D6", "2", "L", 0}};
    for (const auto& d : derived)
        rows += std::string("|") + d.id + "|1|0|0|0|1|2|clRed|clBlack|0|" + d.nd + "|" + d.cd + "|C|%d|c\r\n";
    LoadRows(rows);

    for (const auto& d : derived) EXPECT_EQ(Field(d.id).LD, d.ld) << d.id;
    // A1, A2, the duplicate A1 and the six derived rows; all eleven bad rows are dropped.
    EXPECT_EQ(Inf.Count, 3 + int(std::size(derived)));
    EXPECT_EQ(Ids(Inf.VizFields), (std::vector<std::string>{"A1", "A2", "A1"}));
    EXPECT_EQ(Inf.FindField("A1")->Comment, "first");
    const TInfField& a2 = Field("A2");
    // A flag written as a word does not set the field active.
    EXPECT_FALSE(a2.Act);
    EXPECT_EQ(a2.ColorBk, kNone);
    EXPECT_EQ(a2.LD, 4);
    EXPECT_EQ(a2.N18, 0);

    const auto texts = Recorder().Texts();
    ASSERT_EQ(texts.size(), std::size(bad));
    // The column of the first bad value in each row, counting ID as 1: for B2, "x1" stands in
    // column 6. For the short row it is 14, the first missing column.
    const int badColumn[] = {14, 6, 1, 1, 4, 12, 13, 10, 18, 7, 15};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string where = "строка "_w + std::to_string(10 + i) + ": ошибка в значении "_w +
                                  std::to_string(badColumn[i]);
        EXPECT_NE(texts[i].find(where), std::string::npos) << texts[i];
    }
}

TEST_F(InfTest, ABlankColourLineAndAnEmptyTableLeaveTheLineInactive) {
    WriteFileBytes(Dir.File("FldLst.txt"), "t\r\n|ColorBack|\r\n\r\n");
    Load();
    EXPECT_EQ(Inf.BackColor, kNone);
    EXPECT_EQ(Inf.Count, 0);
    EXPECT_FALSE(Inf.InfActive());
    EXPECT_EQ(Inf.FindField("XY"), nullptr);
    Inf.SetFieldInt("XY", 1);
    Inf.ClearField("XY");
    Inf.DrawAll();
    Inf.DrawChanged();
    EXPECT_EQ(Inf.FieldAt(0, 5), nullptr);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

// MainDir names a directory that does not exist, so the default table cannot be written and Load
// throws after a warning that names the full path.
TEST_F(InfTest, ATableThatCannotBeWrittenStopsTheProgram) {
    Saver.MainDir = Dir.File("missing") + "/";
    EXPECT_THROW(Load(), TProgramStopped);
    EXPECT_EQ(Recorder().Texts().back(),
              "W:Невозможно открыть для записи Inf файл <"_w + Saver.MainDir + "FldLst.txt>");
}

TEST_F(InfTest, FormatValueAppliesUserFormatsOnlyWhenEveryPlaceholderFits) {
    // An inline value holds its items in Bits with the lowest item in the low bytes; a copied
    // value carries its own string, used when the length is 0.
    auto inl = [](std::uint32_t bits) { return TLogValue{bits, nullptr}; };
    auto copy = [](const char* text) { return TLogValue{0, std::make_shared<const std::string>(text)}; };
    struct TCase {
        const char* format;
        char code;
        int len;
        TLogValue value;
        const char* expected;
    };
    const TCase cases[] = {
        {"XY=%d,%d", 'I', 4, inl(345u << 16 | 12), "XY=12,345"},
        {"Cd=%x", 'B', 1, inl(0xAB), "Cd=AB"},
        {"%X.%x.%x.%x", 'B', 4, inl(0x04030201), "1.2.3.4"},
        {"%x", 'L', 4, inl(0xFFFFFFFF), "FFFFFFFF"},
        {"%d", 'L', 4, inl(0xFFFFFFFF), "-1"},
        {"%u", 'L', 4, inl(0xFFFFFFFF), "4294967295"},
        {"%+05d|%-4i|", 'I', 4, inl(7 | 8u << 16), "+0007|8   |"},
        {"100%%", 'L', 4, inl(1), "100%"},
        {"%c%c", 'C', 2, inl('A' | 'B' << 8), "AB"},
        {"[%-5s]", 'S', 3, inl('W' | 'I' << 8 | 'N' << 16), "[WIN  ]"},
        {"%.3s", 'S', 0, copy("abcdef"), "abc"},
        {"File=%s", 'S', 9, copy("long name"), "File=long name"},
        // Mismatches and placeholders that are not applied.
        {"%n", 'L', 4, inl(1), "ERROR"},
        {"%s", 'L', 4, inl(1), "ERROR"},
        {"%d%d%d", 'L', 4, inl(1), "ERROR"},
        {"%d%d%d", 'I', 4, inl(1), "ERROR"},
        {"%d", 'S', 0, copy("x"), "ERROR"},
        {"%d", 'C', 1, inl('A'), "ERROR"},
        {"%*d", 'I', 4, inl(1), "ERROR"},
        {"%1$d", 'L', 4, inl(1), "ERROR"},
        {"%ld", 'L', 4, inl(1), "ERROR"},
        {"%p", 'L', 4, inl(1), "ERROR"},
        {"%f", 'L', 4, inl(1), "ERROR"},
        {"abc%", 'L', 4, inl(1), "ERROR"},
        {"%5000d", 'L', 4, inl(1), "ERROR"},
        {"%.5000s", 'S', 0, copy("x"), "ERROR"},
        {"%d", 'B', 5, inl(1), "ERROR"},
        {"%d", 'L', -1, inl(1), "ERROR"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TInf::FormatValue(c.format, c.code, c.len, c.value), c.expected)
            << c.format << " " << c.code << c.len;
}

TEST_F(InfTest, AnUnknownDataCodeTracesAndShowsError) {
    Load();
    // With the qbInf bit on, the unknown code is also written into the TS field, padded to 50
    // characters.
    TrasFlags = 1u << qbInf;
    EXPECT_EQ(TInf::FormatValue("%d", 'Q', 4, {}), "ERROR");
    EXPECT_EQ(Inf.FieldText(Field("TS")), AlignFld("Тип формата"_w + "Q<>L/I/B/C! T=%d", 50, -1));
}

// A value is cut to its field's storage: RW keeps one byte ("a"), Cd three ("KOI"), and 0x1F1 in
// the one-byte CC keeps 0xF1. FieldText then pads or cuts to the field width.
TEST_F(InfTest, ValuesAreStoredByTheirFieldsCodeAndLength) {
    Load();
    Recorder().Clear();
    Inf.SetFieldInt("XY", MakeLong(12, 345));
    EXPECT_EQ(Inf.FieldText(Field("XY")), "XY=12,345 ");
    Inf.SetFieldText("RW", "abc");
    EXPECT_EQ(Inf.FieldText(Field("RW")), "a");
    Inf.SetFieldText("Cd", "KOI8");
    EXPECT_EQ(Inf.FieldText(Field("Cd")), "KOI");
    Inf.SetFieldInt("NS", 123456);
    EXPECT_EQ(Inf.FieldText(Field("NS")), "1234");  // cut to the width
    Inf.SetFieldInt("CC", 0x1F1);
    EXPECT_EQ(Inf.FieldText(Field("CC")), "Cd=F1 ");

    Inf.ClearField("CC");
    // Clearing sets the stamp to 0, and the text becomes blanks of the field's width.
    EXPECT_EQ(Field("CC").Store->Stamp, 0u);
    EXPECT_EQ(Inf.FieldText(Field("CC")), "      ");
    Inf.ClearField("??");  // silently nothing
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(InfTest, AnUnknownFieldIsTracedAndChangesNothing) {
    Load();
    Recorder().Clear();
    TrasFlags = 1u << qbErr;
    // With qbErr on, an unknown field writes its error into the TS field and is not created.
    Inf.SetFieldInt("QQ", 5);
    EXPECT_EQ(Trim(Inf.FieldText(Field("TS"))), "ERR: Поле <QQ> не существует!"_w);
    EXPECT_EQ(Inf.FindField("QQ"), nullptr);

    // Without a "TS" field the trace has nowhere to go and must not chase itself.
    LoadRows("|A1|1|1|0|0|1|2|clRed|clBlack|0|1|L|C|%d|c|0|0|0\r\n");
    Inf.SetFieldInt("QQ", 5);
    Inf.SetFieldText("TS", "x");
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(InfTest, AFieldWithLogKeepsItsNewestHistory) {
    Load();
    TInfField& ts = Field("TS");
    for (const char* t : {"one", "two", "three"}) {
        Inf.SetFieldText("TS", t);
        // Each value gets its own stamp, so the order check below holds.
        Time.Advance(5);
    }
    // EntryCount counts the older values only; the current one follows them at index EntryCount,
    // and indices outside the range give blank text.
    ASSERT_EQ(ts.Store->EntryCount(), 2);
    std::vector<std::string> texts;
    for (int i = -1; i <= 4; ++i) texts.push_back(Trim(Inf.FieldHistText(ts, i)));
    EXPECT_EQ(texts, (std::vector<std::string>{"", "one", "two", "three", "", ""}));
    EXPECT_LT(ts.Store->GetEntry(0).Stamp, ts.Store->GetEntry(2).Stamp);
    EXPECT_EQ(ts.Store->GetEntry(3).Stamp, 0u);

    // A cleared value stays in the history; the history keeps the newest entries only.
    Inf.ClearField("TS");
    EXPECT_EQ(ts.Store->EntryCount(), 3);
    // After 1200 more values the oldest kept is "199" and index 999 holds "1198", the value before
    // the current "1199".
    for (int i = 0; i < 1200; ++i) Inf.SetFieldText("TS", std::to_string(i));
    EXPECT_EQ(ts.Store->EntryCount(), int(TInfLog::kMaxHistory));
    EXPECT_EQ(Trim(Inf.FieldHistText(ts, 0)), "199");
    EXPECT_EQ(Trim(Inf.FieldHistText(ts, 999)), "1198");
    EXPECT_EQ(Trim(Inf.FieldText(ts)), "1199");

    // A field without Log keeps no history and answers its current value for every index.
    Inf.SetFieldInt("XY", 3);
    Inf.SetFieldInt("XY", 4);
    EXPECT_EQ(Field("XY").Store->EntryCount(), 0);
    // Without Log any index answers the current value, 4.
    EXPECT_EQ(Field("XY").Store->GetEntry(7).Value.Bits, 4u);
}

TEST_F(InfTest, WarningsEchoInTheTraceField) {
    Load();
    // Every warning is echoed into TS with the "W:" prefix.
    Warn("x");
    EXPECT_EQ(Trim(Inf.FieldText(Field("TS"))), "W:x");
}

namespace {

// The information label: a surface with the panel's fixed-pitch OEM font.
class InfDrawTest : public InfTest {
protected:
    // 900 pixels hold the line's cells at the measured width of "N".
    TBitmap Label{900, 20};
    int W = 0, H = 0;

    void SetUp() override {
        InfTest::SetUp();
        Label.Canvas.Font.SetName("Terminal");
        Label.Canvas.Font.SetCharset(OEM_CHARSET);
        Label.Canvas.Font.SetHeight(-13);
        Label.Canvas.Font.SetPitch(fpFixed);
        Label.Canvas.Font.SetColor(kBlack);
        // The font is fixed-pitch, so one character's size gives the size of every cell.
        W = Label.Canvas.TextWidth("N");
        H = Label.Canvas.TextHeight("N");
        // Loads with the label's canvas, so the draw calls paint into Label.
        Load(&Label.Canvas);
    }
    // How many pixels of the cells [from, to) of the line are in the colour.
    int CountColour(int from, int to, TColor color) const {
        int n = 0;
        for (int x = from * W; x < to * W; ++x)
            for (int y = 2; y < 2 + H; ++y) n += PixelAt(Label, x, y) == color;
        return n;
    }
    int CellPixels(int cells) const { return cells * W * H; }
};

}  // namespace

TEST_F(InfDrawTest, AFieldIsDrawnInItsCellsOnTheLinesBackground) {
    Inf.SetFieldInt("XY", MakeLong(12, 345));
    Inf.DrawAll();
    // "XY=12,345" and one blank in yellow from column 35; the cell before is the line's.
    EXPECT_GT(CountColour(35, 44, kBlack), 0);
    // The ten cells from column 35 run to column 44, which holds the trailing blank on XY's yellow
    // background.
    EXPECT_EQ(CountColour(44, 45, kYellow), CellPixels(1));
    EXPECT_EQ(CountColour(34, 35, kSilver), CellPixels(1));
    EXPECT_TRUE(Field("XY").Store->Drawn);

    // Bits 0 and 2 of the shift state: S and C in yellow, A in red.
    Inf.SetFieldInt("SS", 0b101);
    Inf.DrawChanged();
    auto background = [&](int cell) { return PixelAt(Label, cell * W, 2); };
    EXPECT_EQ(background(12), kYellow);
    EXPECT_EQ(background(13), kRed);
    EXPECT_EQ(background(14), kYellow);
    EXPECT_EQ(background(15), kRed);
}

TEST_F(InfDrawTest, OnlyAChangedFieldIsRedrawnAndAClearedOneShowsBlank) {
    Inf.SetFieldInt("KC", 0x41);
    Inf.DrawAll();
    EXPECT_GT(CountColour(19, 24, kBlack), 0);
    // This pixel lies above every field's top edge, so only a repaint of the line's background
    // covers it.
    Label.Canvas.SetPixel(0, 0, kRed);  // a full redraw would clear it

    Inf.ClearField("KC");
    Inf.DrawChanged();
    // Only KC is redrawn: five blank cells in its fuchsia background, and the marker stays.
    EXPECT_EQ(CountColour(19, 24, kFuchsia), CellPixels(5));
    EXPECT_EQ(PixelAt(Label, 0, 0), kRed);

    Inf.DrawChanged();  // nothing changed
    EXPECT_EQ(PixelAt(Label, 0, 0), kRed);

    Inf.SetFieldInt("KC", 1);
    Inf.SetFieldInt("CC", 2);
    Inf.DrawChanged();
    // Once two fields have changed, DrawChanged also repaints the line's silver background over
    // the marker.
    EXPECT_EQ(PixelAt(Label, 0, 0), kSilver);
}

TEST_F(InfDrawTest, FieldAtFindsTheVisibleFieldUnderAPointEdgesIncluded) {
    const TRect xy = Inf.FieldRect(Field("XY"));
    // The rectangle's right and bottom edges are inclusive: cells 35 to 44, from y = 2 to H + 2.
    EXPECT_EQ(xy, (TRect{35 * W, 2, 45 * W, H + 2}));
    EXPECT_EQ(Inf.FieldAt(xy.Left, xy.Top), &Field("XY"));
    EXPECT_EQ(Inf.FieldAt(xy.Right, xy.Bottom), &Field("XY"));
    // Above the top edge, y = 1, no field is found.
    EXPECT_EQ(Inf.FieldAt(xy.Left + 1, 1), nullptr);
    EXPECT_EQ(Inf.FieldAt(W / 2, 5)->ID, "xy");
    EXPECT_EQ(Inf.FieldAt(22 * W, 5)->ID, "KC");  // "Pg" lies there too, but hidden
}
