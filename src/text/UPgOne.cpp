/*
 * Holds one page of text. While closed, a page is a text buffer over a byte range that reads its
 * lines on demand. Open copies or views each line into a TStrOne, measures it with TLineMeter, and
 * draws the lines into a bitmap that covers a horizontal band of the page. CopyTo and RectToEd
 * copy that bitmap to the editor. TLineMeter takes a flat path when every cell has the font's
 * height and no offset: widths come from a 256-entry advance table, and running sums are cached in
 * each TLineText. Otherwise every character is placed through the typer. The calls go Open, then
 * Draw, then DrawLine, and a true from WantBand needs a Draw afterwards.
 */
#include "text/UPgOne.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "platform/AnsiText.h"
#include "platform/Canvas.h"
#include "text/UCoder.h"
#include "platform/Geometry.h"
#include "platform/Report.h"
#include "text/UTagShop.h"
#include "util/ScopedValue.h"
#include "util/StrUtil.h"

namespace yve {

namespace {

// Traces are formatted only when their flag is on: pages are cut by the hundred thousand.
bool TrasOn(int flag) { return (TrasFlags >> flag) & 1u; }

// Reads a closed page's lines from the top and puts its cursor back afterwards.
class TLineWalk {
public:
    // Saves the buffer's cursor and rewinds it; the destructor restores the cursor, so counting or
    // writing a closed page leaves its reading position where it was.
    explicit TLineWalk(TTxtBuf& buf) : buf_(buf), pos_(buf.Pos), lineNo_(buf.LineNo) { buf_.Reset(); }
    ~TLineWalk() {
        buf_.Pos = pos_;
        buf_.LineNo = lineNo_;
    }
    std::string_view Next() { return buf_.NextLine(); }

private:
    TTxtBuf& buf_;
    std::int64_t pos_;
    std::int64_t lineNo_;
};

}  // namespace

// Tiles an 8 by 8 square: v is the distance from the tile's edges in x plus in y, from 0 to 6. At
// (0,0), v = 0 gives 255,255,255. At (3,3), v = 6 gives r 207, g 219, b 243, packed as r | g << 8
// | b << 16.
TColor PageBackColor(int x, int y) {
    x &= 7;
    y &= 7;
    const int v = std::min(x, 7 - x) + std::min(y, 7 - y);
    const TColor r = TColor(255 - 8 * v), g = TColor(255 - 6 * v), b = TColor(255 - 2 * v);
    return r | g << 8 | b << 16;
}

const TBitmap& PageBackBitmap() {
    static TBitmap bitmap(8, 8);
    // A function-local static, so the bitmap is painted once, on first use.
    static const bool painted = [] {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) bitmap.Canvas.SetPixel(x, y, PageBackColor(x, y));
        return true;
    }();
    (void)painted;
    return bitmap;
}

const TPattern& PageBackPattern() {
    static const TPattern pattern(PageBackBitmap());
    return pattern;
}

// ---- measuring ----

namespace {

TPoint CharOffset(const TTagShop& tags) {
    // A non-zero sum moves every character, and TLineMeter then refuses the flat path.
    return {tags.Off1.X + tags.Off2.X, tags.Off1.Y + tags.Off2.Y};
}

TRect EmptyCell(TPoint p) { return {p.X, p.Y, p.X, p.Y}; }

// The squared distance between doubled coordinates, so that cell centres stay whole.
// Points are kept within 2^29 pixels of the origin, so the sum cannot overflow.
std::uint64_t Distance2(const TRect& c, TPoint target) {
    static constexpr std::int64_t kFar = std::int64_t(1) << 29;
    auto near = [](std::int64_t v) { return std::clamp(v, -kFar, kFar); };
    const std::int64_t dx = near(c.Left) + near(c.Right) - 2 * near(target.X);
    const std::int64_t dy = near(c.Top) + near(c.Bottom) - 2 * near(target.Y);
    return std::uint64_t(dx * dx) + std::uint64_t(dy * dy);
}

// The advance shared by all 256 bytes of a table, 0 when they differ.
std::int32_t CommonAdvance(const std::int32_t* table) {
    // An all-zero table also gives 0; Sum then adds table entries, which still sum to the right
    // width.
    for (int b = 1; b < 256; ++b)
        if (table[b] != table[0]) return 0;
    return table[0];
}

// The same for the byte tables of fonts, which live for the whole run: the last answer
// is kept.
std::int32_t EvenAdvance(const std::int32_t* table) {
    // The cache is keyed on the table's address alone, which holds because font tables are never
    // freed or refilled.
    static const std::int32_t* lastTable = nullptr;
    static std::int32_t lastAdvance = 0;
    if (table != lastTable) {
        lastAdvance = CommonAdvance(table);
        lastTable = table;
    }
    return lastAdvance;
}

std::uint64_t Fingerprint(const std::int32_t* table) {
    std::uint64_t h = 1469598103934665603ull;
    // Stops cached in a TLineText carry this key. A line met under a different table gets its
    // stops rebuilt in TLineMeter::Stops.
    for (int b = 0; b < 256; ++b) h = (h ^ std::uint32_t(table[b])) * 1099511628211ull;
    return h | 1;  // never 0, which marks stops that were never made
}

// Characters drawn through Unicode: each byte measured once for a face and a code page.
// False when a cell is not as tall as the font's cell.
bool WideAdvances(TTagShop& tags, std::int32_t cellHeight, std::array<std::int32_t, 256>& table) {
    static const void* lastFace = nullptr;
    static std::string lastPage;
    static std::int32_t lastHeight = 0;
    static std::array<std::int32_t, 256> lastTable{};
    static bool lastFlat = false;
    const void* face = tags.DC->Font.Advances().data();
    const std::string& page = tags.Owner->Coder().Name;
    // The cached table is measured again only when the font face, the code page name or the cell
    // height changes.
    if (face != lastFace || page != lastPage || cellHeight != lastHeight) {
        const TTyper& typer = tags.Owner->Typer();
        lastFlat = true;
        for (int b = 0; b < 256; ++b) {
            const TRect cell = typer.CharOut(std::uint8_t(b), false, tags, {0, 0});
            lastTable[std::size_t(b)] = cell.Right;
            // Flat means each cell starts at the pen, from top 0, and reaches exactly the font's
            // cell height.
            if (cell.Left != 0 || cell.Top != 0 || cell.Bottom != cellHeight) lastFlat = false;
        }
        lastFace = face;
        lastPage = page;
        lastHeight = cellHeight;
    }
    table = lastTable;
    return lastFlat;
}

}  // namespace

// ---- the characters of a line ----

TLineText& TLineText::operator=(std::string s) {
    // The cached stops belonged to the old bytes, so they are dropped with them.
    own_ = std::move(s);
    owned_ = true;
    view_ = {};
    Stops.clear();
    StopsKey = 0;
    return *this;
}

TLineText TLineText::Viewing(std::string_view bytes) {
    TLineText t;
    // Borrows the bytes without copying them; they must outlive this object or its first Str call.
    t.view_ = bytes;
    return t;
}

const std::string& TLineText::Str() const {
    if (!owned_) {
        // Copies the viewed bytes into own_ the first time a whole string is wanted; own_ and
        // owned_ are mutable for this.
        own_.assign(view_);
        owned_ = true;
    }
    return own_;
}

std::string& TLineText::Edit() {
    // Makes sure the bytes are owned first, then drops the view and the stops, since the caller is
    // about to change the text.
    Str();
    view_ = {};
    Stops.clear();
    StopsKey = 0;
    return own_;
}

std::ostream& operator<<(std::ostream& os, const TLineText& t) { return os << t.View(); }

// ---- measuring ----

TLineMeter::TLineMeter(TTagShop& tags) : tags_(tags) {
    const TCharOut out = tags.Owner->Typer().Out;
    const TPoint off = CharOffset(tags);
    // Only the tag store's two plain output routines with no offset can be measured by table.
    even_ = off.X == 0 && off.Y == 0 && (out == &TTagShop::CharOutA || out == &TTagShop::CharOutW);
    // An empty line is as tall as the letter N would be.
    emptyHeight_ = tags.Owner->Typer().CharOut('N', false, tags, {0, 0}).Bottom;
    if (!even_) return;
    if (!tags.DC) {  // nothing to measure on: every cell is empty
        table_ = own_.data();
    } else {
        cellHeight_ = tags.DC->Font.CellHeight();
        if (out == &TTagShop::CharOutA) {
            table_ = tags.DC->Font.Advances().data();
            // Non-zero only when all 256 bytes have the same advance; then Sum and LeftOf multiply
            // instead of adding.
            advance_ = EvenAdvance(table_);
        } else if (WideAdvances(tags, cellHeight_, own_)) {
            table_ = own_.data();
            advance_ = CommonAdvance(table_);
        } else {
            // Leaves bytes_ and flat_ false, so Size, DrawStr and the searches walk every
            // character through the typer.
            return;  // cells of different heights: walked
        }
    }
    bytes_ = true;
    flat_ = true;
    key_ = Fingerprint(table_);
}

std::int32_t TLineMeter::Height(std::string_view text) const {
    if (text.empty()) return emptyHeight_;
    return even_ ? cellHeight_ : Walk(text).Cy;
}

std::int64_t TLineMeter::Sum(std::string_view bytes) const {
    // For example, 10 bytes at 8 pixels each give 80.
    if (advance_ != 0) return std::int64_t(bytes.size()) * advance_;
    std::int64_t width = 0;
    for (const char c : bytes) width += table_[static_cast<std::uint8_t>(c)];
    return width;
}

TSize TLineMeter::Size(std::string_view text) const {
    if (text.empty()) return {0, emptyHeight_};
    // Without a table, each character is placed through the typer.
    if (!bytes_) return Walk(text);
    return {SatPixels(Sum(text)), cellHeight_};
}

TSize TLineMeter::Walk(std::string_view text) const {
    const TTyper& typer = tags_.Owner->Typer();
    const TPoint off = CharOffset(tags_);
    TRect cell{};
    TSize size{};
    for (const char c : text) {
        // Each character is placed at the previous cell's right edge, moved by the tag offsets;
        // the size is the farthest right and bottom reached.
        cell = typer.CharOut(static_cast<std::uint8_t>(c), false, tags_, {cell.Right + off.X, cell.Top + off.Y});
        size.Cx = std::max(size.Cx, cell.Right);
        size.Cy = std::max(size.Cy, cell.Bottom);
        // Past the widest picture the rest would only overflow the coordinates.
        if (std::abs(cell.Right) >= kMaxPixels || std::abs(cell.Top) >= kMaxPixels) break;
    }
    size.Cx = std::min(size.Cx, kMaxPixels);
    return size;
}

void TLineMeter::Stops(const TLineText& text, std::size_t k) const {
    // stops[j] is the width of the first j * kStride bytes, so stops[0] is 0.
    auto& stops = text.Stops;
    // A line measured under another table starts again from 0.
    if (text.StopsKey != key_) {
        stops.assign(1, 0);
        text.StopsKey = key_;
    }
    const std::string_view bytes = text.View();
    const std::size_t last = bytes.size() / TLineText::kStride;
    // Only whole strides get a stop; the rest is summed by the caller.
    k = std::min(k, last);
    while (stops.size() <= k) {
        const std::size_t from = (stops.size() - 1) * TLineText::kStride;
        stops.push_back(stops.back() + Sum(bytes.substr(from, TLineText::kStride)));
    }
}

std::int64_t TLineMeter::LeftOf(const TLineText& text, std::int64_t column) const {
    // Column c has c - 1 cells to its left. Cells past the text count as spaces: with an 8-pixel
    // advance, column 5 of a 3-byte line lies at 3 * 8 + 1 * 8 = 32.
    const std::int64_t before = std::max<std::int64_t>(column - 1, 0);  // cells left of the column
    const std::string_view bytes = text.View();
    const auto size = std::int64_t(bytes.size());
    const std::int64_t inText = std::min(before, size);
    std::int64_t left = 0;
    if (advance_ != 0) {
        left = inText * advance_;
    } else if (inText > 0) {
        const auto k = std::size_t(inText) / TLineText::kStride;
        if (k > 0) Stops(text, k);
        const std::size_t from = k * TLineText::kStride;
        // The nearest cached stop at or before the column, plus the bytes left of the column
        // within that stride.
        left = (k > 0 ? text.Stops[k] : 0) + Sum(bytes.substr(from, std::size_t(inText) - from));
    }
    return left + (before - inText) * table_[std::uint8_t(' ')];
}

std::int64_t TLineMeter::ColumnAt(const TLineText& text, std::int64_t x) const {
    // Any x at or left of the line's start lands on column 1.
    if (x <= 0) return 1;
    const std::string_view bytes = text.View();
    const auto size = std::int64_t(bytes.size());
    // Within the text: the first column whose right edge reaches x.
    std::int64_t column = 0;
    if (advance_ != 0) {
        // For example, advance 8 and x = 17 give 3; column 3 spans 16 to 24.
        column = (x + advance_ - 1) / advance_;  // right edge of column c: c * advance
        if (column <= size) return column;
    } else if (size > 0) {
        Stops(text, std::size_t(size) / TLineText::kStride);
        const auto& stops = text.Stops;
        // The last stop left of x, then byte by byte.
        const auto it = std::lower_bound(stops.begin(), stops.end(), x);
        const auto k = std::size_t(std::max<std::ptrdiff_t>(it - stops.begin() - 1, 0));
        std::int64_t right = stops[k];
        for (std::size_t i = k * TLineText::kStride; i < bytes.size(); ++i) {
            right += table_[static_cast<std::uint8_t>(bytes[i])];
            if (right >= x) return std::int64_t(i) + 1;
        }
    }
    // Past the text: blanks.
    const std::int64_t width = LeftOf(text, size + 1);
    const std::int32_t blank = table_[std::uint8_t(' ')];
    // Blanks of no width never reach x; the first column past the text is given instead.
    if (blank <= 0) return size + 1;
    return size + std::max<std::int64_t>(1, (x - width + blank - 1) / blank);
}

// ---- TStrOne ----

void TStrOne::Measure(TTagShop& tags) {
    const TSize size = TLineMeter(tags).Size(Text);
    Width = size.Cx;
    Height = size.Cy;
}

TRect TStrOne::CharOut(TTagShop& tags, int column, bool draw, const TRect& prev) const {
    const TPoint off = CharOffset(tags);
    // Columns outside the text are drawn and measured as spaces, placed right after prev.
    const char c = column >= 1 && std::size_t(column) <= Text.size() ? Text[std::size_t(column - 1)] : ' ';
    return tags.Owner->Typer().CharOut(static_cast<std::uint8_t>(c), draw, tags,
                                       {prev.Right + off.X, prev.Top + off.Y});
}

namespace {

// The cell of a column of a flat line put at left, its coordinates kept in range.
TRect FlatCellAt(const TLineMeter& meter, const TStrOne& line, TPoint at, std::int64_t column, std::int64_t left) {
    const auto c = std::size_t(column);
    // The same rule for columns past the text as in TStrOne::CharOut: a space.
    const char ch = column >= 1 && c <= line.Text.size() ? line.Text[c - 1] : ' ';
    const std::int64_t right = left + meter.Advance(static_cast<std::uint8_t>(ch));
    return {SatPixels(left), at.Y, SatPixels(right), at.Y + meter.CellHeight()};
}

// A cell of a flat line: its place is found by sums.
TRect FlatCell(const TLineMeter& meter, const TStrOne& line, TPoint at, std::int64_t column) {
    return FlatCellAt(meter, line, at, column, at.X + meter.LeftOf(line.Text, column));
}

}  // namespace

void TStrOne::DrawStr(TPoint origin, TTagShop& tags, std::int32_t clipLeft, std::int32_t clipRight) const {
    const TLineMeter meter(tags);
    const TPoint at{origin.X + X, origin.Y + Y};
    const auto size = std::int64_t(Text.size());
    if (meter.Flat()) {
        // Straight to the first column in sight, then until the first one past it.
        const TTyper& typer = tags.Owner->Typer();
        // Jumps to the first column whose right edge reaches the clip's left, instead of walking
        // from column 1.
        const std::int64_t from = meter.ColumnAt(Text, std::int64_t(clipLeft) - at.X);
        std::int64_t left = at.X + meter.LeftOf(Text, from);
        // Only the text's own columns are drawn; blanks past it stay as background.
        for (std::int64_t i = from; i <= size; ++i) {
            const TRect cell = FlatCellAt(meter, *this, at, i, left);
            left += meter.Advance(static_cast<std::uint8_t>(Text[std::size_t(i - 1)]));
            // Stops at the first cell starting at or past the clip's right, or past the coordinate
            // range.
            if (cell.Left >= clipRight || cell.Left >= kMaxPixels) break;
            typer.CharOut(static_cast<std::uint8_t>(Text[std::size_t(i - 1)]), true, tags, {cell.Left, cell.Top});
        }
        return;
    }
    TRect cell = EmptyCell(at);
    for (std::int64_t i = 1; i <= size; ++i) {
        const TRect next = CharOut(tags, Sat32(i), false, cell);
        // Each cell is measured first and drawn only if it reaches into the clip, from the same
        // previous cell so that it lands in the same place.
        if (next.Right >= clipLeft && next.Left < clipRight) CharOut(tags, Sat32(i), true, cell);
        cell = next;
        if (std::abs(cell.Right) >= kMaxPixels) break;
    }
}

TRect TStrOne::CharRect(TTagShop& tags, TPoint start, int column) const {
    if (column < 1) {
        Warn("StrOne.CharRect IChar=" + IntToDec(column) + " <1!!!");
        // A column below 1 gets a cell of no size at the line's start, after a warning.
        return EmptyCell(start);
    }
    const TPoint at{start.X + X, start.Y + Y};
    const TLineMeter meter(tags);
    if (meter.Flat()) return FlatCell(meter, *this, at, column);
    TRect cell = EmptyCell(at);
    for (int i = 1; i <= column; ++i) {
        cell = CharOut(tags, i, false, cell);
        if (std::abs(cell.Right) >= kMaxPixels) break;
    }
    return cell;
}

bool TStrOne::NearestChar(TTagShop& tags, TPoint origin, TPoint target, char direction, int excluded,
                          int& column, TRect& cell) const {
    const TLineMeter meter(tags);
    const TPoint at{origin.X + X, origin.Y + Y};
    const auto size = std::int64_t(Text.size());
    // Doubled like the cell sums below, so that centres compare in whole numbers.
    const std::int64_t tx = 2 * std::int64_t(target.X), ty = 2 * std::int64_t(target.Y);
    const auto sideOf = [&](const TRect& c) {
        const std::int64_t cx = std::int64_t(c.Left) + c.Right, cy = std::int64_t(c.Top) + c.Bottom;
        switch (direction) {
            // The direction letter keeps only cells whose centre lies on that side of the target;
            // any other letter accepts every cell.
            case 'd': return cy > ty;
            case 'u': return cy < ty;
            case 'l': return cx < tx;
            case 'r': return cx > tx;
            default: return true;
        }
    };
    // The next cell: on a flat line at the previous one's right edge.
    std::int64_t left = 0;
    const auto cellOf = [&](std::int64_t i, const TRect& prev) {
        if (!meter.Flat()) return CharOut(tags, Sat32(i), false, prev);
        const TRect c = FlatCellAt(meter, *this, at, i, left);
        left += c.Right - c.Left;
        return c;
    };
    bool found = false;
    std::uint64_t best = 0;
    std::int64_t first = 1;
    TRect prev = EmptyCell(at);
    if (meter.Flat()) {
        // Every column whose right edge lies left of the target is nearer than the one
        // before it and lies left of the target at the same height: a walk from the
        // first column would pass them all, keeping the last one it may keep. Start
        // after them instead, in the state that walk would reach.
        first = std::max<std::int64_t>(1, meter.ColumnAt(Text, std::int64_t(target.X) - at.X) - 1);
        first = std::min<std::int64_t>(first, INT32_MAX - 1);
        if (first > 1) {
            const TRect one = FlatCell(meter, *this, at, 1);
            // Column 1's distance is what the walk's first step would have set, and it stays the
            // reference while no column is kept.
            best = Distance2(one, target);
            prev = FlatCell(meter, *this, at, first - 1);
            // A walk going right never keeps a column left of the target; any other walk keeps the
            // last such column, or the one before it when that column is excluded.
            if (direction != 'r' && sideOf(prev)) {
                std::int64_t kept = first - 1;
                if (kept == excluded) --kept;
                if (kept >= 1) {
                    cell = kept == first - 1 ? prev : FlatCell(meter, *this, at, kept);
                    column = int(kept);
                    best = Distance2(cell, target);
                    found = true;
                }
            }
        }
    }
    left = at.X + (meter.Flat() ? meter.LeftOf(Text, first) : 0);
    // Bounded by INT32_MAX because the column is handed back as an int.
    for (std::int64_t i = first; i <= INT32_MAX; ++i) {
        const TRect c = cellOf(i, prev);
        const std::uint64_t d = Distance2(c, target);
        if (i == 1)
            best = d;
        else if (d > best)
            break;
        // Past the text every column is a blank one step further on; a step of nothing
        // would never get farther away.
        if (i > size + 1 && c == prev) break;
        if (i != excluded && sideOf(c)) {
            best = d;
            column = int(i);
            cell = c;
            found = true;
        }
        prev = c;
        if (std::abs(c.Right) >= kMaxPixels) break;
    }
    return found;
}

std::int32_t TStrOne::ColumnAt(TTagShop& tags, TPoint origin, std::int32_t x) const {
    const std::int32_t left = origin.X + X;
    // A point at or left of the line's start lands on column 1.
    if (x <= left) return 1;
    const TLineMeter meter(tags);
    if (meter.Flat()) return Sat32(meter.ColumnAt(Text, std::int64_t(x) - left));
    TRect cell{left, origin.Y + Y, left, origin.Y + Y};
    for (std::int32_t c = 1; c < INT32_MAX; ++c) {
        const TRect next = CharOut(tags, c, false, cell);
        // Past the text the cells are blanks; a blank of no width would never get there.
        if (next.Right >= x || next.Right <= cell.Right || next.Right >= kMaxPixels) return c;
        cell = next;
    }
    return INT32_MAX;
}

void TStrOne::SetMark(std::string_view key, std::string_view value, int column) {
    // Marks holds groups, each a run of tags in angle brackets followed by the column number they
    // apply to.
    if (Marks.empty()) {
        Marks = MakeTag(key, value) + IntToDec(column);
        return;
    }
    const std::size_t len = Marks.size();
    std::size_t pos = 0;
    std::size_t groupStart = 0;  // where the group that decides begins
    std::size_t numStart = 0;    // where its number begins
    int number = 0;
    bool keyInGroup = false;
    bool found = false;
    // Finds the first group whose number is at or past the column, remembering where its tags and
    // its number begin.
    while (pos < len) {
        groupStart = pos;
        keyInGroup = false;
        while (pos < len && Marks[pos] == '<') {
            std::size_t close = Marks.find('>', pos);
            if (close == std::string::npos) close = len;
            if (KeyOf(std::string_view(Marks).substr(pos + 1, close - pos - 1)) == key) keyInGroup = true;
            pos = std::min(close + 1, len);
        }
        numStart = pos;
        pos = std::min(Marks.find('<', pos), len);
        const std::string numText = Marks.substr(numStart, pos - numStart);
        if (numText.empty() || !TryStrToIntTrim(numText, number)) {
            Warn("Ошибка в Тэге - не число ="_w + numText);
            // A group without a readable number stops the whole call; Marks is left unchanged.
            return;
        }
        if (number >= column) {
            found = true;
            break;
        }
    }
    if (found && number == column) {
        // The column already has a group: its tag for this key is replaced, or a new tag is put
        // after the group's tags, just before the number.
        if (keyInGroup) {
            int at = int(groupStart);
            SetTag(at, Marks, key, value);
        } else {
            Marks.insert(numStart, MakeTag(key, value));
        }
    } else {
        // A new group goes before the first group with a larger column, or at the end. For
        // example, marks for columns 3 and 7 given column 5 get the new group before the 7 group.
        InsertTagAt(int(found ? groupStart : len), Marks, key, value, column);
    }
}

// ---- TPgOne ----

struct TPgOne::TShown {
    std::string Tags;
    std::vector<TStrOne> Lines;
    std::int32_t PixWidth = 0;
    std::int32_t PixHeight = 0;
    std::int32_t NViz = 0;
    TRect ScreenRect;
    std::unique_ptr<TBitmap> Bmp;
    // True after Open has laid the lines out and before Draw has painted them; DrawLine refuses to
    // draw in that state.
    bool QLite = false;
    std::int32_t BandLeft = 0;   // the page columns the bitmap holds start here
    std::int32_t BandWidth = 0;  // and are this wide (up to the page's right edge)
};

namespace {

// The band a page's bitmap holds: the columns in sight and as many again either side,
// at least kBandMargin and at most kBandMaxMargin pixels, so that a caret step or a drag
// rarely needs the page drawn again.
constexpr std::int64_t kBandMargin = 512;
// Bounds for the extra pixels WantBand keeps on each side of the columns asked for.
constexpr std::int64_t kBandMaxMargin = 2048;
// Lines up to this length are copied when a page is opened.
constexpr std::size_t kCopiedLine = 64 * 1024;
// Before the frame asked for any: from the left edge.
constexpr std::int32_t kFirstBand = 4096;

}  // namespace

TPgOne::TPgOne() = default;
TPgOne::~TPgOne() = default;

TPgOne::TShown& TPgOne::Shown() {
    // Made only when needed, so closed pages without tags stay small.
    if (!shown_) shown_ = std::make_unique<TShown>();
    return *shown_;
}

void TPgOne::Init(TPageHost* owner, std::int32_t pageNo, std::int64_t len, const char* data,
                  std::int32_t nStr, std::int32_t wd) {
    Owner = owner;
    PageNo = pageNo;
    // A page with no bytes has no data pointer, whatever pointer it was given.
    Data = len > 0 ? data : nullptr;
    Len = Data ? len : 0;
    Pos = 0;
    LineNo = 0;
    Reset();
    NStr = std::max(nStr, 0);
    Wd = wd;
    Lit = 0;
    // Any lines, bitmap and tags from an earlier use are dropped.
    shown_.reset();
    if (TrasOn(qbPgOne))
        Tras(qbPgOne, "SetPg N=" + IntToDec(pageNo) + " NS=" + IntToDec(nStr) + " wd=" + IntToDec(wd) +
                          " L=" + IntToDec(len));
}

std::string TPgOne::GetNextStr() {
    // An opened page reads its lines from shown_; reading the buffer as well would move the cursor
    // under it.
    if (Opened()) {
        Tras(qbPgOne, "GetNextStr для открытой строки не должен вызываться!"_w);
        return {};
    }
    return TTxtBuf::GetNextStr();
}

std::string TPgOne::GetStr(std::int32_t i) { return std::string(LineView(i)); }

std::string_view TPgOne::LineView(std::int32_t i) {
    if (i < 1 || i > NStr) return {};
    if (Opened())
        return i <= std::int32_t(shown_->Lines.size()) ? shown_->Lines[std::size_t(i - 1)].Text.View()
                                                       : std::string_view();
    TLineWalk walk(*this);
    std::string_view line;
    // A closed page is read from the top each time, so line i costs i line reads.
    for (std::int32_t k = 1; k <= i; ++k) line = walk.Next();
    return line;
}

TStrOne* TPgOne::StrOne(std::int32_t i) {
    if (!Opened()) {
        Warn("PgOne.GetW - страница НЕ ОТКРЫТА, т.е. не разложена на строки"_w);
        return nullptr;
    }
    auto& lines = shown_->Lines;
    if (i < 1 || i > NStr || i > std::int32_t(lines.size())) {
        Warn("PgOne запрошена строка № "_w + IntToDec(i) + " выдаём строку № 1"_w);
        i = 1;
    }
    return lines.empty() ? nullptr : &lines[std::size_t(i - 1)];
}

void TPgOne::Open() {
    if (Opened() || !Owner) return;
    TTagShop& tags = Owner->DisplayTags();
    tags.DC = tags.Owner->FormCanvas();
    // Unless the frame is refreshing, the display tags are reset to this page's tags and font
    // before measuring.
    if (!Owner->FrameRefresh2()) {
        Owner->ResetDisplayTags();
        tags.ApplyTags(Tags());
        tags.ApplyFont();
    }
    TShown& s = Shown();
    s.Lines.clear();
    s.Lines.reserve(std::size_t(NStr));
    const TLineMeter meter(tags);
    std::int32_t y = 0, widest = 0;
    {
        TLineWalk walk(*this);
        for (std::int32_t i = 0; i < NStr; ++i) {
            TStrOne& line = s.Lines.emplace_back();
            // Lines of ordinary length are kept whole, so that what is on the screen
            // survives the file being cut short by another program; a longer one is
            // read in the mapping, so that no line of any length is copied.
            const std::string_view bytes = walk.Next();
            // A line over kCopiedLine bytes stays a view into the page's data, so it must not
            // outlive that data.
            line.Text = bytes.size() <= kCopiedLine ? TLineText(std::string(bytes)) : TLineText::Viewing(bytes);
            line.Y = y;
            const TSize size = meter.Size(line.Text);
            line.Width = size.Cx;
            line.Height = size.Cy;
            widest = std::max(widest, line.Width);
            y += line.Height;
        }
    }
    s.PixWidth = widest;
    s.PixHeight = y;
    s.BandLeft = 0;
    // Before any band is asked for, the bitmap covers the page's left kFirstBand pixels.
    s.BandWidth = kFirstBand;
    Lit = 1;
    // Marks the layout done but not yet painted, until the Draw just below paints it.
    s.QLite = true;
    Draw();
}

void TPgOne::Draw() {
    if (!Opened() || !Owner) {
        Warn("Попытка нарисовать неоткрытую страницу"_w);
        return;
    }
    TShown& s = *shown_;
    // The band stays inside the page; a page narrower than the band is drawn whole.
    s.BandLeft = std::clamp(s.BandLeft, 0, std::max(0, s.PixWidth - s.BandWidth)) & ~7;
    const std::int32_t width = std::min(s.BandWidth, s.PixWidth - s.BandLeft);
    // The bitmap is remade only when its size changes.
    if (!s.Bmp || s.Bmp->Width() != width || s.Bmp->Height() != s.PixHeight)
        s.Bmp = std::make_unique<TBitmap>(width, s.PixHeight);
    s.QLite = false;
    TTagShop& tags = Owner->DisplayTags();
    TCanvas& canvas = s.Bmp->Canvas;
    Owner->ResetDisplayTags();
    tags.ApplyTags(Tags());
    tags.ApplyToCanvas(canvas);
    canvas.Brush.Color = Owner->FormColor();
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Pattern = PageBackPattern();
    // The background pattern fills the whole bitmap before the lines are drawn.
    canvas.FillRect(canvas.ClipRect());
    for (std::int32_t i = 1; i <= std::int32_t(s.Lines.size()); ++i) DrawLine(i);
}

void TPgOne::DrawLine(std::int32_t i) {
    if (!shown_ || !shown_->Bmp) {
        Warn("Попытка отобразить строку для неоткрытой страницы"_w);
        return;
    }
    if (shown_->QLite) {
        Warn("Попытка отобразить строку для страницы с убитым BMP"_w);
        return;
    }
    if (!Owner || i < 1 || i > std::int32_t(shown_->Lines.size())) return;
    TTagShop& tags = Owner->DisplayTags();
    TCanvas& canvas = shown_->Bmp->Canvas;
    tags.RecToFont(canvas.Font);
    // The store draws on the page only for the while: the bitmap dies with the page.
    const TScopedValue dc(tags.DC, &canvas);
    // The origin is moved left by BandLeft, so page coordinates land in the band, and the clip is
    // the bitmap's width.
    shown_->Lines[std::size_t(i - 1)].DrawStr({-shown_->BandLeft, 0}, tags, 0, shown_->Bmp->Width());
}

bool TPgOne::WantBand(std::int64_t left, std::int64_t right) {
    if (!shown_) return false;
    TShown& s = *shown_;
    left = std::clamp<std::int64_t>(left, 0, s.PixWidth);
    right = std::clamp<std::int64_t>(right, left, s.PixWidth);
    const std::int64_t held = std::min<std::int64_t>(s.BandWidth, s.PixWidth - s.BandLeft);
    // The span is already in the band, so nothing changes and no redraw is needed.
    if (left >= s.BandLeft && right <= s.BandLeft + held) return false;
    const std::int64_t margin = std::clamp(right - left, kBandMargin, kBandMaxMargin);
    // For example, left 3000 and right 4000 give a width of 1000 and a margin of 1000, so
    // BandWidth is 3008 and BandLeft is 2000. The extra 8 covers what aligning BandLeft down can
    // lose. The bitmap keeps the old band until Draw.
    s.BandWidth = Sat32(right - left + 2 * margin + 8);
    s.BandLeft = Sat32(std::max<std::int64_t>(0, left - margin)) & ~7;  // the pattern repeats every 8
    return true;
}

std::int32_t TPgOne::BandLeft() const { return shown_ ? shown_->BandLeft : 0; }

void TPgOne::CopyTo(TCanvas& dst, TPoint pageAt, const TRect& r) const {
    if (!shown_ || !shown_->Bmp) return;
    const TBitmap& bmp = *shown_->Bmp;
    const std::int32_t band = shown_->BandLeft;
    // r is in page coordinates and is cut to the band and to the bitmap's height before it is
    // moved into the bitmap.
    const TRect src{std::max(r.Left, band) - band, std::max(r.Top, 0), std::min(r.Right, band + bmp.Width()) - band,
                    std::min(r.Bottom, bmp.Height())};
    if (src.Left >= src.Right || src.Top >= src.Bottom) return;
    // Returned to page coordinates and placed at pageAt on the target canvas.
    const TRect dest{pageAt.X + band + src.Left, pageAt.Y + src.Top, pageAt.X + band + src.Right,
                     pageAt.Y + src.Bottom};
    dst.CopyRect(dest, bmp.Canvas, src);
}

void TPgOne::ClearRect(const TRect& r) {
    if (!shown_ || !shown_->Bmp) return;
    TCanvas& canvas = shown_->Bmp->Canvas;
    const TBrush brush = canvas.Brush;
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Pattern = PageBackPattern();
    TRect band = r;
    // r is in page coordinates; the band's left edge is taken off it.
    OffsetRect(band, TPoint{-shown_->BandLeft, 0});
    canvas.FillRect(band);
    // The caller's brush comes back afterwards, so later drawing is not patterned.
    canvas.Brush = brush;
}

void TPgOne::RectToEd(const TRect& r) {
    if (!Owner) return;
    const std::int32_t edViz = Owner->EdNViz();
    // The bitmap is drawn again when the editor shows more lines than it held, or when it was
    // never painted.
    if (edViz > NViz() || QLite()) {
        Draw();
        SetNViz(edViz);
    }
    if (QLite()) Warn("Вызов RectToEd когда Pg.QLite = true");
    if (edViz > NViz()) Warn("Вызов RectToEd когда Ed.NViz > Pg.NViz");
    TCanvas* ed = Owner->EdCanvas();
    if (!ed || !shown_ || !shown_->Bmp) return;
    const TCopyMode mode = ed->CopyMode;
    // A plain copy, whatever mode the editor's canvas was left in; the old mode is put back
    // afterwards.
    ed->CopyMode = TCopyMode::SrcCopy;
    CopyTo(*ed, Owner->PageOrigin(), r);
    ed->CopyMode = mode;
}

bool TPgOne::RefitWidth() {
    if (!Opened()) return false;
    std::int32_t widest = 0;
    std::size_t longest = 0;
    for (const auto& line : shown_->Lines) {
        widest = std::max(widest, line.Width);
        longest = std::max(longest, line.Text.size());
    }
    // The character width is brought up to date every time; a redraw happens only when the pixel
    // width changed.
    Wd = Sat32(longest);
    if (widest == shown_->PixWidth) return false;
    shown_->PixWidth = widest;
    Draw();
    return true;
}

std::int64_t TPgOne::ByteCount() {
    std::int64_t n = 0;
    if (Opened()) {
        // Two bytes per line for the CR LF that WriteTo puts after each line.
        for (const auto& line : shown_->Lines) n += std::int64_t(line.Text.size()) + 2;
        return n;
    }
    TLineWalk walk(*this);
    for (std::int32_t i = 0; i < NStr; ++i) n += std::int64_t(walk.Next().size()) + 2;
    return n;
}

bool TPgOne::WriteTo(char*& p, const char* end) {
    bool fit = true;
    auto put = [&p, end, &fit](std::string_view line) {
        // p is never past end, so the subtraction cannot wrap.
        const std::size_t room = std::size_t(end - p);
        const std::size_t n = std::min(line.size(), room);
        if (n > 0) std::memcpy(p, line.data(), n);
        p += n;
        // A truncated line or a line with no room left for its CR LF fails the page; p stays at or
        // before end.
        if (n < line.size() || room - n < 2) {
            fit = false;
            return;
        }
        *p++ = '\r';
        *p++ = '\n';
    };
    if (Opened()) {
        for (const auto& line : shown_->Lines) put(line.Text);
        return fit;
    }
    TLineWalk walk(*this);
    for (std::int32_t i = 0; i < NStr; ++i) put(walk.Next());
    return fit;
}

bool TPgOne::RefitWd() {
    std::size_t longest = 0;
    // Counted in characters, from the shown lines or from the data of a closed page.
    if (Opened()) {
        for (const auto& line : shown_->Lines) longest = std::max(longest, line.Text.size());
    } else {
        TLineWalk walk(*this);
        for (std::int32_t i = 0; i < NStr; ++i) longest = std::max(longest, walk.Next().size());
    }
    const std::int32_t wd = Sat32(longest);
    if (wd == Wd) return false;
    Wd = wd;
    return true;
}

const std::string& TPgOne::Tags() const {
    // Pages without shown state have no tags, and an empty string is returned for them.
    static const std::string none;
    return shown_ ? shown_->Tags : none;
}

void TPgOne::SetTags(std::string tags) {
    // Empty tags on a page without shown state create nothing.
    if (tags.empty() && !shown_) return;
    Shown().Tags = std::move(tags);
}

std::int32_t TPgOne::PixWidth() const { return shown_ ? shown_->PixWidth : 0; }
std::int32_t TPgOne::PixHeight() const { return shown_ ? shown_->PixHeight : 0; }
bool TPgOne::QLite() const { return shown_ && shown_->QLite; }
std::int32_t TPgOne::NViz() const { return shown_ ? shown_->NViz : 0; }
void TPgOne::SetNViz(std::int32_t nviz) {
    // Zero on a page without shown state creates nothing, in the same way as SetTags.
    if (nviz != 0 || shown_) Shown().NViz = nviz;
}
TBitmap* TPgOne::Bmp() const { return shown_ ? shown_->Bmp.get() : nullptr; }
TRect TPgOne::ScreenRect() const { return shown_ ? shown_->ScreenRect : TRect{}; }
void TPgOne::SetScreenRect(const TRect& r) { Shown().ScreenRect = r; }

}  // namespace yve
