#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AnsiText.h"
#include "platform/Canvas.h"
#include "platform/Report.h"
#include "support/Fakes.h"
#include "support/Image.h"
#include "support/TestSupport.h"
#include "text/UCoder.h"
#include "text/UPgOne.h"
#include "text/UTagShop.h"

using namespace yve;
using namespace yve::test;

namespace {

class PgOneTest : public TWorkDirTest {
protected:
    // A closed page over its own copy of the text.
    void Closed(const std::string& text, int nStr) {
        bytes = text;
        page.Init(nullptr, 1, std::int64_t(bytes.size()), bytes.data(), nStr, 0);
    }
    std::string bytes;
    TPgOne page;
};

}  // namespace

// A text of a million pages keeps a million closed pages: each is its counts, its
// cursor over the mapping and two pointers.
static_assert(sizeof(TPgOne) <= 10 * sizeof(void*));

TEST_F(PgOneTest, ClosedPageReadsItsLinesFromTheBytes) {
    Closed("ab\r\n\r\nlast", 3);
    EXPECT_EQ(page.GetNextStr(), "ab");
    const std::int64_t pos = page.Pos;
    EXPECT_EQ(page.GetStr(3), "last");
    EXPECT_EQ(page.GetStr(1), "ab");
    EXPECT_EQ(page.GetStr(0), "");
    EXPECT_EQ(page.GetStr(4), "");
    EXPECT_EQ(page.Pos, pos);  // reading a line by number leaves the cursor alone
    EXPECT_EQ(page.GetNextStr(), "");
    EXPECT_EQ(page.GetNextStr(), "last");

    EXPECT_EQ(page.ByteCount(), 4 + 2 + 6);
    std::string out(12, '?');
    char* at = out.data();
    EXPECT_TRUE(page.WriteTo(at, out.data() + out.size()));
    EXPECT_EQ(out, "ab\r\n\r\nlast\r\n");
    EXPECT_TRUE(page.RefitWd());
    EXPECT_EQ(page.Wd, 4);
    EXPECT_FALSE(page.RefitWd());

    Closed("ab\n\n", 2);
    EXPECT_EQ(page.ByteCount(), 6);
}

TEST_F(PgOneTest, ClosedPageHasNoLineObjects) {
    Closed("ab\r\n", 1);
    EXPECT_EQ(page.StrOne(1), nullptr);
    EXPECT_EQ(Recorder().Texts(),
              std::vector<std::string>{"W:" + "PgOne.GetW - страница НЕ ОТКРЫТА, т.е. не разложена на строки"_w});
}

TEST_F(PgOneTest, InitTracesThePage) {
    const std::string text = "abc\r\n";
    {
        const TTraceRecorder info(1u << qbPgOne);
        page.Init(nullptr, 7, 5, text.data(), 1, 3);
        EXPECT_EQ(info.Last(), "SetPg N=7 NS=1 wd=3 L=5");
    }
    EXPECT_EQ(page.Tags(), "");
}

TEST_F(PgOneTest, MarksKeepGroupsInColumnOrder) {
    struct Case {
        std::string marks;
        std::string key;
        int column;
        std::string result;
    };
    const Case cases[] = {
        {"", "t.b", 1, "<t.b=V>1"},
        {"<t.b=old>1", "t.b", 1, "<t.b=V>1"},             // the key gets the new value
        {"<a=1><t.b=old>1<c=3>5", "t.b", 1, "<a=1><t.b=V>1<c=3>5"},
        {"<a=1>1", "t.b", 1, "<a=1><t.b=V>1"},            // a new key joins its column's group
        {"<a=1>5", "t.b", 1, "<t.b=V>1<a=1>5"},           // a new group before a later column
        {"<a=1>1<c=3>9", "t.b", 5, "<a=1>1<t.b=V>5<c=3>9"},
        {"<a=1>1", "t.b", 5, "<a=1>1<t.b=V>5"},           // and after the last one
    };
    for (const auto& c : cases) {
        TStrOne line("text");
        line.Marks = c.marks;
        line.SetMark(c.key, "V", c.column);
        EXPECT_EQ(line.Marks, c.result) << c.marks << " " << c.key << " " << c.column;
    }
    EXPECT_TRUE(Recorder().Boxes.empty());

    for (const std::string bad : {"<a=1>x", "<a=1>", "<a=1"}) {
        TStrOne line;
        line.Marks = bad;
        line.SetMark("t.b", "V", 1);
        EXPECT_EQ(line.Marks, bad);
    }
    EXPECT_EQ(Recorder().Texts(), (std::vector<std::string>{"W:" + "Ошибка в Тэге - не число ="_w + "x",
                                                            "W:" + "Ошибка в Тэге - не число ="_w,
                                                            "W:" + "Ошибка в Тэге - не число ="_w}));
}

TEST(PageBackground, CushionOfPaleBlueWithWhiteCorners) {
    for (auto [x, y] : {std::pair{0, 0}, {7, 0}, {0, 7}, {7, 7}, {8, 15}}) EXPECT_EQ(PageBackColor(x, y), 0xFFFFFFu);
    EXPECT_EQ(PageBackColor(3, 4), TColor(255 - 48) | TColor(255 - 36) << 8 | TColor(255 - 12) << 16);
    EXPECT_EQ(PageBackColor(1, 0), PageBackColor(6, 8));
}

// ---- laying out and drawing ----

namespace {

// An editor stand-in: a form, the typer hook and coder of its tag stores, its bitmap.
struct TFakeEd : TFakeTagOwner, TPageHost {
    TBitmap Buffer{400, 400};
    std::unique_ptr<TTagShop> Display;
    std::int32_t Viz = 1;
    bool Flag2 = false;
    int Resets = 0;

    TFakeEd() : TFakeTagOwner(300, 200) {
        Display = std::make_unique<TTagShop>(this);
        Display->ResetFromPlain();  // Courier 10: every character as wide as the next
    }
    TTagShop& DisplayTags() override { return *Display; }
    void ResetDisplayTags() override {
        ++Resets;
        Display->ResetFromPlain();
    }
    bool FrameRefresh2() const override { return Flag2; }
    TColor FormColor() const override { return 0x00C0C0C0; }
    std::int32_t EdNViz() const override { return Viz; }
    TCanvas* EdCanvas() override { return &Buffer.Canvas; }
    TPoint PageOrigin() const override { return {10, 20}; }
};

class LayoutTest : public TWorkDirTest {
protected:
    void Page(const std::string& text, int nStr) {
        bytes = text;
        page.Init(&ed, 1, std::int64_t(bytes.size()), bytes.data(), nStr, 0);
    }
    std::int32_t Advance() { return ed.Form.Canvas.Font.UniformAdvance(); }
    std::int32_t CellHeight() { return ed.Form.Canvas.Font.CellHeight(); }
    TFakeEd ed;
    std::string bytes;
    TPgOne page;
};

// The size of a line by the definition: the cells of its characters, one after another.
TSize WalkedSize(const TStrOne& line, TTagShop& tags) {
    if (line.Text.empty()) return {0, tags.Owner->Typer().CharOut('N', false, tags, {0, 0}).Bottom};
    TRect cell{};
    TSize size{};
    for (int i = 1; i <= int(line.Text.size()); ++i) {
        cell = line.CharOut(tags, i, false, cell);
        size = {std::max(size.Cx, cell.Right), std::max(size.Cy, cell.Bottom)};
    }
    return size;
}

bool HasInk(const TBitmap& b, const TRect& r, TColor background) {
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (PixelAt(b, x, y) != background) return true;
    return false;
}

}  // namespace

// The quick measure of whole lines gives what the walk over the cells gives, in fonts of
// one advance and of many, through bytes and through Unicode, with character offsets.
TEST_F(LayoutTest, MeasuringALineIsWalkingItsCells) {
    TTagShop& tags = *ed.Display;
    const std::string texts[] = {"", "N", "abc", "Съешь же ещё этих мягких булок\t!", std::string(200, '\xC9')};
    struct Setup {
        const char* font;
        const char* code;
        TPoint off;
    };
    for (const Setup& s : {Setup{"Courier", "WIN", {}}, Setup{"Times New Roman", "WIN", {}},
                           Setup{"Courier", "KOI", {}}, Setup{"Arial", "DOS", {1, 0}},
                           Setup{"Courier", "WIN", {-2, 3}}}) {
        tags.Font.Name = s.font;
        tags.SetCode(s.code, false);
        tags.ApplyFont();
        tags.Off1 = s.off;
        for (const std::string& text : texts) {
            TStrOne line(text);
            line.Measure(tags);
            const TSize walked = WalkedSize(line, tags);
            EXPECT_EQ(line.Width, walked.Cx) << s.font << " " << s.code << " " << text.size();
            EXPECT_EQ(line.Height, walked.Cy) << s.font << " " << s.code << " " << text.size();
            EXPECT_EQ(TLineMeter(tags).Height(text), walked.Cy);
        }
    }
    tags.Off1 = {};
    tags.SetCode("WIN", false);
    tags.ResetFromPlain();
    TStrOne empty;
    empty.Measure(tags);
    EXPECT_EQ(empty.Width, 0);
    EXPECT_EQ(empty.Height, ed.Form.Canvas.TextExtent("N").Cy);
    EXPECT_GT(empty.Height, 0);
}

TEST_F(LayoutTest, CellsOfColumnsPastTheTextAreBlanks) {
    TTagShop& tags = *ed.Display;
    TStrOne line("x");
    line.X = 5;
    line.Y = 7;
    const std::int32_t a = Advance(), h = CellHeight();
    ASSERT_GT(a, 0);
    EXPECT_EQ(line.CharRect(tags, {100, 50}, 1), (TRect{105, 57, 105 + a, 57 + h}));
    EXPECT_EQ(line.CharRect(tags, {100, 50}, 3), (TRect{105 + 2 * a, 57, 105 + 3 * a, 57 + h}));
    EXPECT_TRUE(Recorder().Boxes.empty());
    EXPECT_EQ(line.CharRect(tags, {100, 50}, 0), (TRect{100, 50, 100, 50}));
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{"W:StrOne.CharRect IChar=0 <1!!!"});
}

TEST_F(LayoutTest, NearestCharacterOnTheAskedSide) {
    TTagShop& tags = *ed.Display;
    TStrOne line("abcdef");
    line.Y = 10;
    const std::int32_t a = Advance(), h = CellHeight();
    const TPoint origin{20, 30};
    const TPoint third{20 + 2 * a + a / 2, 40 + h / 2};  // inside column 3
    struct Case {
        TPoint target;
        char dir;
        int excluded;
        bool found;
        int column;
    };
    const Case cases[] = {
        {third, ' ', 0, true, 3},
        {third, 'r', 3, true, 4},
        {third, 'l', 3, true, 2},
        {{third.X + a, third.Y}, 'l', 0, true, 3},
        {third, 'u', 0, false, 0},                     // one row: nothing lies above
        {{third.X, third.Y - 3 * h}, 'd', 0, true, 3},  // the line below a point above it
        {{0, third.Y}, 'l', 0, false, 0},              // nothing left of the line's start
        {{20 + 9 * a + a / 2, third.Y}, ' ', 0, true, 10},  // blanks past the end count
    };
    for (const Case& c : cases) {
        int column = 0;
        TRect cell{};
        EXPECT_EQ(line.NearestChar(tags, origin, c.target, c.dir, c.excluded, column, cell), c.found)
            << c.target.X << "," << c.target.Y << " " << c.dir;
        if (!c.found) continue;
        EXPECT_EQ(column, c.column) << c.target.X << "," << c.target.Y << " " << c.dir;
        EXPECT_EQ(cell, line.CharRect(tags, origin, c.column));
    }
    // A target level with the cells' centre is neither above nor below the line (a centre
    // falls on a whole pixel only when the cells are of even height).
    if (h % 2 == 0)
        for (const char dir : {'u', 'd'}) {
            int column = 0;
            TRect cell{};
            EXPECT_FALSE(line.NearestChar(tags, origin, {third.X, 40 + h / 2}, dir, 0, column, cell)) << dir;
        }
    // Cells that never move (nothing to measure on) still end the walk.
    tags.DC = nullptr;
    int column = 0;
    TRect cell{};
    EXPECT_TRUE(line.NearestChar(tags, origin, third, ' ', 0, column, cell));
}

TEST_F(LayoutTest, OpeningLaysOutAndDrawsTheLines) {
    Page("ab\r\n\r\nxyz\r\n", 3);
    page.Open();
    ASSERT_TRUE(page.Opened());
    const std::int32_t a = Advance(), h = CellHeight();
    EXPECT_EQ(page.PixWidth(), 3 * a);
    EXPECT_EQ(page.PixHeight(), 3 * h);
    EXPECT_FALSE(page.QLite());
    ASSERT_NE(page.Bmp(), nullptr);
    EXPECT_EQ(page.Bmp()->Width(), 3 * a);
    EXPECT_EQ(page.Bmp()->Height(), 3 * h);
    TStrOne* third = page.StrOne(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Text, "xyz");
    EXPECT_EQ(third->Y, 2 * h);
    EXPECT_EQ(page.GetStr(1), "ab");
    EXPECT_EQ(ed.Display->DC, &ed.Form.Canvas);  // the store never keeps the page's canvas

    // Text where the lines are, the background pattern elsewhere.
    const TBitmap& bmp = *page.Bmp();
    EXPECT_TRUE(HasInk(bmp, {0, 2 * h, 3 * a, 3 * h}, ed.FormColor()));
    for (auto [x, y] : {std::pair{2 * a + 1, 1}, {a, h + h / 2}, {3 * a - 1, 2 * h - 1}})
        EXPECT_EQ(PixelAt(bmp, x, y), PageBackColor(x, y)) << x << "," << y;

    const int resets = ed.Resets;
    page.Open();  // a second time: nothing happens
    EXPECT_EQ(page.StrOne(3), third);
    EXPECT_EQ(ed.Resets, resets);

    EXPECT_EQ(page.StrOne(4), page.StrOne(1));
    EXPECT_EQ(page.GetNextStr(), "");
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{"W:" + "PgOne запрошена строка № 4 выдаём строку № 1"_w});
}

TEST_F(LayoutTest, PageTagsApplyToLayout) {
    Page("ab\r\n", 1);
    const std::int32_t plain = CellHeight();
    page.SetTags("<F.SIZE=30>");
    page.Open();
    EXPECT_GT(page.PixHeight(), 2 * plain);
    EXPECT_EQ(page.PixHeight(), ed.Form.Canvas.Font.CellHeight());
}

TEST_F(LayoutTest, CopiesToTheEditorRedrawingWhenTheGenerationMoves) {
    Page("abc\r\ndef\r\n", 2);
    page.Open();
    const TBitmap& bmp = *page.Bmp();
    const TRect r{0, 0, bmp.Width(), bmp.Height()};
    ed.Viz = 3;
    page.RectToEd(r);
    EXPECT_EQ(page.NViz(), 3);
    for (int y = 0; y < r.Bottom; y += 3)
        for (int x = 0; x < r.Right; x += 2) ASSERT_EQ(PixelAt(ed.Buffer, x + 10, y + 20), PixelAt(bmp, x, y));
    EXPECT_EQ(PixelAt(ed.Buffer, 9, 19), 0xFFFFFFu);  // outside the rectangle: untouched
    EXPECT_TRUE(Recorder().Boxes.empty());

    // A rectangle cleared and not yet drawn again shows the background on the editor too.
    page.ClearRect(r);
    page.RectToEd(r);
    for (int y = 0; y < r.Bottom; y += 3)
        for (int x = 0; x < r.Right; x += 2) ASSERT_EQ(PixelAt(ed.Buffer, x + 10, y + 20), PageBackColor(x, y));
}

TEST_F(LayoutTest, RefitsTheWidthAfterALineChanged) {
    Page("abc\r\nd\r\n", 2);
    page.Open();
    TStrOne* line = page.StrOne(2);
    line->Text = "defgh";
    line->Measure(*ed.Display);
    EXPECT_TRUE(page.RefitWidth());
    EXPECT_EQ(page.PixWidth(), 5 * Advance());
    EXPECT_EQ(page.Bmp()->Width(), 5 * Advance());
    EXPECT_EQ(page.Wd, 5);
    EXPECT_FALSE(page.RefitWidth());
    EXPECT_EQ(page.ByteCount(), 5 + 7);
}

TEST_F(LayoutTest, DrawingAClosedPageIsRefused) {
    Page("abc\r\n", 1);
    page.Draw();
    page.DrawLine(1);
    page.RectToEd({0, 0, 5, 5});
    EXPECT_EQ(Recorder().Texts(), (std::vector<std::string>{
                                      "W:" + "Попытка нарисовать неоткрытую страницу"_w,
                                      "W:" + "Попытка отобразить строку для неоткрытой страницы"_w,
                                      "W:" + "Попытка нарисовать неоткрытую страницу"_w,
                                  }));
    EXPECT_FALSE(page.RefitWidth());
}

// ---- long lines ----

namespace {

// The cells of columns 1 to count by the definition: one after another from the line's
// corner.
std::vector<TRect> WalkedCells(const TStrOne& line, TTagShop& tags, TPoint origin, int count) {
    std::vector<TRect> cells;
    TRect cell{origin.X + line.X, origin.Y + line.Y, origin.X + line.X, origin.Y + line.Y};
    cells.push_back(cell);  // cells[0]: the empty cell at the corner
    for (int i = 1; i <= count; ++i) cells.push_back(cell = line.CharOut(tags, i, false, cell));
    return cells;
}

// The nearest column by the definition: a walk from column 1 that keeps the nearest
// column on the asked side and stops at the first column farther than that.
bool WalkedNearest(const std::vector<TRect>& cells, std::size_t textSize, TPoint target, char dir, int excluded,
                   int& column) {
    const auto dist = [&](const TRect& c) {
        const std::int64_t dx = std::int64_t(c.Left) + c.Right - 2 * target.X;
        const std::int64_t dy = std::int64_t(c.Top) + c.Bottom - 2 * target.Y;
        return dx * dx + dy * dy;
    };
    std::int64_t best = 0;
    bool found = false;
    for (int i = 1; i < int(cells.size()); ++i) {
        const TRect& c = cells[std::size_t(i)];
        const std::int64_t d = dist(c);
        if (i == 1)
            best = d;
        else if (d > best)
            break;
        if (i > int(textSize) + 1 && c == cells[std::size_t(i - 1)]) break;
        const std::int64_t cx = std::int64_t(c.Left) + c.Right, cy = std::int64_t(c.Top) + c.Bottom;
        const bool side = dir == 'd'   ? cy > 2 * target.Y
                          : dir == 'u' ? cy < 2 * target.Y
                          : dir == 'l' ? cx < 2 * target.X
                          : dir == 'r' ? cx > 2 * target.X
                                       : true;
        if (i != excluded && side) {
            best = d;
            column = i;
            found = true;
        }
    }
    return found;
}

}  // namespace

// Cells, the column under a point and the nearest column are found on a long line without
// walking it from its first character; what they give is what the walk gives, on both
// sides of the places the walk's results are kept at, in fonts of one advance and of
// many, through bytes and through Unicode.
TEST_F(LayoutTest, ALongLineAnswersAsAWalkOverItsCells) {
    TTagShop& tags = *ed.Display;
    std::string text;
    for (std::size_t i = 0; text.size() < 2 * TLineText::kStride + 300; ++i)
        text += i % 3 ? "Съешь ещё мягких булок "_w : "wide WWW iii ";
    TStrOne line(text);
    line.X = 3;
    line.Y = 11;
    const TPoint origin{-40, 5};
    const int n = int(text.size());
    const int k = int(TLineText::kStride);
    const int columns[] = {1, 2, 77, k - 1, k, k + 1, 2 * k + 1, n, n + 1, n + 4};
    for (const char* font : {"Courier", "Times New Roman"})
        for (const char* code : {"WIN", "KOI"}) {
            tags.Font.Name = font;
            tags.SetCode(code, false);
            tags.ApplyFont();
            line.Text.Stops.clear();
            line.Text.StopsKey = 0;
            const std::vector<TRect> cells = WalkedCells(line, tags, origin, n + 40);
            for (const int c : columns) {
                const TRect walked = cells[std::size_t(c)];
                ASSERT_EQ(line.CharRect(tags, origin, c), walked) << font << code << " column " << c;
                const std::int32_t mid = (walked.Left + walked.Right) / 2;
                if (walked.Right > walked.Left) {
                    EXPECT_EQ(line.ColumnAt(tags, origin, mid + 1), c) << font << code << " column " << c;
                    EXPECT_EQ(line.ColumnAt(tags, origin, walked.Right), c) << font << code << " column " << c;
                }
                const std::int32_t lineMid = (walked.Top + walked.Bottom) / 2;
                for (const TPoint target : {TPoint{mid, lineMid}, TPoint{mid + 1, walked.Bottom + 9},
                                            TPoint{mid - 2, walked.Top - 9}})
                    for (const char dir : {' ', 'l', 'r', 'd', 'u'})
                        for (const int excluded : {0, c, c - 1}) {
                            int want = -1, got = -1;
                            TRect cell;
                            const bool wanted = WalkedNearest(cells, text.size(), target, dir, excluded, want);
                            ASSERT_EQ(line.NearestChar(tags, origin, target, dir, excluded, got, cell), wanted)
                                << font << code << " column " << c << " " << dir << " excluded " << excluded;
                            if (wanted) {
                                EXPECT_EQ(got, want) << font << code << " column " << c << " " << dir;
                                EXPECT_EQ(cell, cells[std::size_t(got)]);
                            }
                        }
            }
            EXPECT_EQ(line.ColumnAt(tags, origin, origin.X), 1);
        }
    // An edit drops what the walks learnt about the old characters.
    tags.Font.Name = "Times New Roman";
    tags.SetCode("WIN", false);
    tags.ApplyFont();
    const TRect before = line.CharRect(tags, origin, n);
    line.Text.Edit()[0] = 'W';
    line.Text.Edit()[1] = 'W';
    EXPECT_EQ(line.CharRect(tags, origin, n), WalkedCells(line, tags, origin, n).back());
    EXPECT_NE(line.CharRect(tags, origin, n), before);
}

// Widths a text drives stay within what the page coordinates hold: a line of a billion
// and more characters measures kMaxPixels, and counts past 32 bits stay at the largest.
TEST_F(LayoutTest, WidthsAndCountsBeyondTheirRangeStayAtItsEnd) {
    TTagShop& tags = *ed.Display;
    const TLineMeter meter(tags);
    ASSERT_TRUE(meter.Flat());
    // A view of 3 GiB that is never read: every byte of a monospaced font has one advance.
    const std::string_view huge(bytes.data(), std::size_t(3) << 30);
    ASSERT_GT(Advance(), 0);
    EXPECT_EQ(meter.Size(huge).Cx, kMaxPixels);
    EXPECT_EQ(Sat32(std::int64_t(1) << 40), INT32_MAX);
    EXPECT_EQ(Sat32(-(std::int64_t(1) << 40)), INT32_MIN);
    EXPECT_EQ(Sat32(std::size_t(1) << 33), INT32_MAX);
    EXPECT_EQ(Sat32(std::int64_t(12345)), 12345);
    EXPECT_EQ(SatPixels(std::int64_t(1) << 31), kMaxPixels);
}
