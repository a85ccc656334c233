#include "text/UPgOne.h"

#include <algorithm>
#include <cstring>

#include "diagnostics/ULog.h"
#include "platform/AnsiText.h"
#include "platform/Canvas.h"
#include "text/UTagShop.h"
#include "util/StrUtil.h"

namespace yve {

namespace {

// Traces are formatted only when their flag is on: pages are cut by the hundred thousand.
bool TrasOn(int flag) { return (TrasFlags >> flag) & 1u; }

// Reads a closed page's lines from the top and puts its cursor back afterwards.
class TLineWalk {
public:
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

TColor PageBackColor(int x, int y) {
    x &= 7;
    y &= 7;
    const int v = std::min(x, 7 - x) + std::min(y, 7 - y);
    const TColor r = TColor(255 - 8 * v), g = TColor(255 - 6 * v), b = TColor(255 - 2 * v);
    return r | g << 8 | b << 16;
}

const TBitmap& PageBackBitmap() {
    static TBitmap bitmap(8, 8);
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

// The advance shared by all 256 bytes of a table, 0 when they differ. Tables belong to
// faces that live for the whole run, so the last answer is kept.
std::int32_t EvenAdvance(const std::int32_t* table) {
    static const std::int32_t* lastTable = nullptr;
    static std::int32_t lastAdvance = 0;
    if (table != lastTable) {
        lastAdvance = table[0];
        for (int b = 1; b < 256; ++b)
            if (table[b] != lastAdvance) lastAdvance = 0;
        lastTable = table;
    }
    return lastAdvance;
}

}  // namespace

TLineMeter::TLineMeter(TTagShop& tags) : tags_(tags) {
    const TCharOut out = tags.Owner->Typer().Out;
    const TPoint off = CharOffset(tags);
    even_ = off.X == 0 && off.Y == 0 && (out == &TTagShop::CharOutA || out == &TTagShop::CharOutW);
    emptyHeight_ = tags.Owner->Typer().CharOut('N', false, tags, {0, 0}).Bottom;
    if (!even_) return;
    if (!tags.DC) {  // nothing to measure on: every cell is empty
        bytes_ = true;
        return;
    }
    cellHeight_ = tags.DC->Font.CellHeight();
    if (out == &TTagShop::CharOutA) {
        bytes_ = true;
        table_ = tags.DC->Font.Advances().data();
        advance_ = EvenAdvance(table_);
    }
}

std::int32_t TLineMeter::Height(std::string_view text) const {
    if (text.empty()) return emptyHeight_;
    return even_ ? cellHeight_ : Walk(text).Cy;
}

TSize TLineMeter::Size(std::string_view text) const {
    if (text.empty()) return {0, emptyHeight_};
    if (!bytes_) return Walk(text);
    std::int32_t width = 0;
    if (advance_ != 0)
        width = std::int32_t(text.size()) * advance_;
    else if (table_)
        for (const char c : text) width += table_[static_cast<std::uint8_t>(c)];
    return {width, cellHeight_};
}

TSize TLineMeter::Walk(std::string_view text) const {
    const TTyper& typer = tags_.Owner->Typer();
    const TPoint off = CharOffset(tags_);
    TRect cell{};
    TSize size{};
    for (const char c : text) {
        cell = typer.CharOut(static_cast<std::uint8_t>(c), false, tags_, {cell.Right + off.X, cell.Top + off.Y});
        size.Cx = std::max(size.Cx, cell.Right);
        size.Cy = std::max(size.Cy, cell.Bottom);
    }
    return size;
}

// ---- TStrOne ----

void TStrOne::Measure(TTagShop& tags) {
    const TSize size = TLineMeter(tags).Size(Text);
    Width = size.Cx;
    Height = size.Cy;
}

TRect TStrOne::CharOut(TTagShop& tags, int column, bool draw, const TRect& prev) const {
    const TPoint off = CharOffset(tags);
    const char c = column >= 1 && std::size_t(column) <= Text.size() ? Text[std::size_t(column - 1)] : ' ';
    return tags.Owner->Typer().CharOut(static_cast<std::uint8_t>(c), draw, tags,
                                       {prev.Right + off.X, prev.Top + off.Y});
}

void TStrOne::DrawStr(TPoint origin, TTagShop& tags) const {
    TRect cell = EmptyCell({origin.X + X, origin.Y + Y});
    for (int i = 1; i <= int(Text.size()); ++i) cell = CharOut(tags, i, true, cell);
}

TRect TStrOne::CharRect(TTagShop& tags, TPoint start, int column) const {
    if (column < 1) {
        Warn("StrOne.CharRect IChar=" + IntToDec(column) + " <1!!!");
        return EmptyCell(start);
    }
    TRect cell = EmptyCell({start.X + X, start.Y + Y});
    for (int i = 1; i <= column; ++i) cell = CharOut(tags, i, false, cell);
    return cell;
}

bool TStrOne::NearestChar(TTagShop& tags, TPoint origin, TPoint target, char direction, int excluded,
                          int& column, TRect& cell) const {
    bool found = false;
    TRect prev = EmptyCell({origin.X + X, origin.Y + Y});
    std::uint64_t best = 0;
    const std::int64_t tx = 2 * std::int64_t(target.X), ty = 2 * std::int64_t(target.Y);
    for (int i = 1;; ++i) {
        const TRect c = CharOut(tags, i, false, prev);
        const std::uint64_t d = Distance2(c, target);
        if (i == 1)
            best = d;
        else if (d > best)
            break;
        // Past the text every column is a blank one step further on; a step of nothing
        // would never get farther away.
        if (i > int(Text.size()) + 1 && c == prev) break;
        const std::int64_t cx = std::int64_t(c.Left) + c.Right, cy = std::int64_t(c.Top) + c.Bottom;
        bool side = true;
        switch (direction) {
            case 'd': side = cy > ty; break;
            case 'u': side = cy < ty; break;
            case 'l': side = cx < tx; break;
            case 'r': side = cx > tx; break;
            default: break;
        }
        if (i != excluded && side) {
            best = d;
            column = i;
            cell = c;
            found = true;
        }
        prev = c;
    }
    return found;
}

void TStrOne::SetMark(std::string_view key, std::string_view value, int column) {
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
            return;
        }
        if (number >= column) {
            found = true;
            break;
        }
    }
    if (found && number == column) {
        if (keyInGroup) {
            int at = int(groupStart);
            SetTag(at, Marks, key, value);
        } else {
            Marks.insert(numStart, MakeTag(key, value));
        }
    } else {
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
    bool QLite = false;
};

TPgOne::TPgOne() = default;
TPgOne::~TPgOne() = default;

TPgOne::TShown& TPgOne::Shown() {
    if (!shown_) shown_ = std::make_unique<TShown>();
    return *shown_;
}

void TPgOne::Init(TPageHost* owner, std::int32_t pageNo, std::int64_t len, const char* data,
                  std::int32_t nStr, std::int32_t wd) {
    Owner = owner;
    PageNo = pageNo;
    Data = len > 0 ? data : nullptr;
    Len = Data ? len : 0;
    Pos = 0;
    LineNo = 0;
    Reset();
    NStr = std::max(nStr, 0);
    Wd = wd;
    Lit = 0;
    shown_.reset();
    if (TrasOn(qbPgOne))
        Tras(qbPgOne, "SetPg N=" + IntToDec(pageNo) + " NS=" + IntToDec(nStr) + " wd=" + IntToDec(wd) +
                          " L=" + IntToDec(len));
}

std::string TPgOne::GetNextStr() {
    if (Opened()) {
        Tras(qbPgOne, "GetNextStr для открытой строки не должен вызываться!"_w);
        return {};
    }
    return TTxtBuf::GetNextStr();
}

std::string TPgOne::GetStr(std::int32_t i) {
    if (i < 1 || i > NStr) return {};
    if (Opened()) return i <= std::int32_t(shown_->Lines.size()) ? shown_->Lines[std::size_t(i - 1)].Text : "";
    TLineWalk walk(*this);
    std::string_view line;
    for (std::int32_t k = 1; k <= i; ++k) line = walk.Next();
    return std::string(line);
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
            TStrOne& line = s.Lines.emplace_back(std::string(walk.Next()));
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
    Lit = 1;
    s.QLite = true;
    Draw();
}

void TPgOne::Draw() {
    if (!Opened() || !Owner) {
        Warn("Попытка нарисовать неоткрытую страницу"_w);
        return;
    }
    TShown& s = *shown_;
    if (!s.Bmp || s.Bmp->Width() != s.PixWidth || s.Bmp->Height() != s.PixHeight)
        s.Bmp = std::make_unique<TBitmap>(s.PixWidth, s.PixHeight);
    s.QLite = false;
    TTagShop& tags = Owner->DisplayTags();
    TCanvas& canvas = s.Bmp->Canvas;
    Owner->ResetDisplayTags();
    tags.ApplyTags(Tags());
    tags.ApplyToCanvas(canvas);
    canvas.Brush.Color = Owner->FormColor();
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Pattern = PageBackPattern();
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
    TCanvas* const dc = tags.DC;
    tags.DC = &canvas;
    shown_->Lines[std::size_t(i - 1)].DrawStr({0, 0}, tags);
    tags.DC = dc;
}

void TPgOne::ClearRect(const TRect& r) {
    if (!shown_ || !shown_->Bmp) return;
    TCanvas& canvas = shown_->Bmp->Canvas;
    const TBrush brush = canvas.Brush;
    canvas.Brush.Style = TBrushStyle::Solid;
    canvas.Brush.Pattern = PageBackPattern();
    canvas.FillRect(r);
    canvas.Brush = brush;
}

void TPgOne::RectToEd(const TRect& r) {
    if (!Owner) return;
    const std::int32_t edViz = Owner->EdNViz();
    if (edViz > NViz() || QLite()) {
        Draw();
        SetNViz(edViz);
    }
    if (QLite()) Warn("Вызов RectToEd когда Pg.QLite = true");
    if (edViz > NViz()) Warn("Вызов RectToEd когда Ed.NViz > Pg.NViz");
    TCanvas* ed = Owner->EdCanvas();
    if (!ed || !shown_ || !shown_->Bmp) return;
    TRect dest = r;
    OffsetRect(dest, Owner->PageOrigin());
    const TCopyMode mode = ed->CopyMode;
    ed->CopyMode = TCopyMode::SrcCopy;
    ed->CopyRect(dest, shown_->Bmp->Canvas, r);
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
    Wd = std::int32_t(longest);
    if (widest == shown_->PixWidth) return false;
    shown_->PixWidth = widest;
    Draw();
    return true;
}

std::int64_t TPgOne::ByteCount() {
    std::int64_t n = 0;
    if (Opened()) {
        for (const auto& line : shown_->Lines) n += std::int64_t(line.Text.size()) + 2;
        return n;
    }
    TLineWalk walk(*this);
    for (std::int32_t i = 0; i < NStr; ++i) n += std::int64_t(walk.Next().size()) + 2;
    return n;
}

void TPgOne::WriteTo(char*& p) {
    auto put = [&p](std::string_view line) {
        if (!line.empty()) std::memcpy(p, line.data(), line.size());
        p += line.size();
        *p++ = '\r';
        *p++ = '\n';
    };
    if (Opened()) {
        for (const auto& line : shown_->Lines) put(line.Text);
        return;
    }
    TLineWalk walk(*this);
    for (std::int32_t i = 0; i < NStr; ++i) put(walk.Next());
}

bool TPgOne::RefitWd() {
    std::size_t longest = 0;
    if (Opened()) {
        for (const auto& line : shown_->Lines) longest = std::max(longest, line.Text.size());
    } else {
        TLineWalk walk(*this);
        for (std::int32_t i = 0; i < NStr; ++i) longest = std::max(longest, walk.Next().size());
    }
    const auto wd = std::int32_t(longest);
    if (wd == Wd) return false;
    Wd = wd;
    return true;
}

const std::string& TPgOne::Tags() const {
    static const std::string none;
    return shown_ ? shown_->Tags : none;
}

void TPgOne::SetTags(std::string tags) {
    if (tags.empty() && !shown_) return;
    Shown().Tags = std::move(tags);
}

std::int32_t TPgOne::PixWidth() const { return shown_ ? shown_->PixWidth : 0; }
std::int32_t TPgOne::PixHeight() const { return shown_ ? shown_->PixHeight : 0; }
bool TPgOne::QLite() const { return shown_ && shown_->QLite; }
std::int32_t TPgOne::NViz() const { return shown_ ? shown_->NViz : 0; }
void TPgOne::SetNViz(std::int32_t nviz) {
    if (nviz != 0 || shown_) Shown().NViz = nviz;
}
TBitmap* TPgOne::Bmp() const { return shown_ ? shown_->Bmp.get() : nullptr; }
TRect TPgOne::ScreenRect() const { return shown_ ? shown_->ScreenRect : TRect{}; }
void TPgOne::SetScreenRect(const TRect& r) { Shown().ScreenRect = r; }

}  // namespace yve
