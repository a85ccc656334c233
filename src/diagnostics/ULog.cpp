#include "diagnostics/ULog.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "config/USaver.h"
#include "platform/Canvas.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "text/UCoder.h"

namespace yve {

std::uint32_t TrasFlags = 0;

namespace {
TTraceTarget* gTarget = nullptr;
const TCoderInf* gDisplayCoder = nullptr;

const char* const kDefaultTras[] = {
    "====================================",
    "N  0 qbInput",
    "Y  1 qbTRAS",
    "N  2 qbTxtShopFileLoad",
    "N  3 qbInf",
    "N  4 qbFiler",
    "N  5 qbKbMouse",
    "Y  6 qbTemp",
    "Y  7 qbErr",
    "Y  8 qbWarn",
    "N  9 qbPager",
    "N 10 qbPgOne",
    "N 11 qbSetPg",
    "Y 12 qbDirer",
    "N 13 qbMacro",
    "N 14 qbBackUp",
    "N 15 qbStacker",
    "Y 16 qbSeeker",
    "N 17 qbRezerv",
    "N 18 qbRezerv",
    "N 19 qbRezerv",
    "N 20 qbSizez",
    "N 21 qbRezerv",
    "N 22 qbRezerv",
    "N 23 qbRezerv",
    "N 24 qbRezerv",
    "N 25 qbRezerv",
    "N 26 qbRezerv",
    "N 27 qbRezerv",
    "N 28 qbRezerv",
    "N 29 qbRezerv",
    "N 30 qbRezerv",
    "N===========================",
    "N",
    "N",
};
}  // namespace

const char* const* DefaultTrasLines(int& count) {
    count = int(std::size(kDefaultTras));
    return kDefaultTras;
}

void SetTraceTarget(TTraceTarget* target) { gTarget = target; }
TTraceTarget* TraceTarget() { return gTarget; }
void SetDisplayCoder(const TCoderInf* coder) { gDisplayCoder = coder; }

std::string ToDisplay(const std::string& text) {
    return gDisplayCoder ? gDisplayCoder->Convert(text) : text;
}

void Warn(const std::string& text) {
    ShowMessageBox("Предупреждение или Напоминание"_w, "W:" + text);
    if (gTarget) gTarget->SetFieldText("TS", "W:" + ToDisplay(text));
}

void TrasBox(const std::string& text) { ShowMessageBox("Трассировка"_w, text); }

void Tras(int flag, const std::string& text) {
    if (flag < 0 || flag > 31) {
        Warn("0<" + std::to_string(flag) + "<31 :Ошибочный параметр для TRAS"_w);
        return;
    }
    if (((TrasFlags >> flag) & 1u) == 0) return;
    if (!gTarget) return;
    if (gTarget->InfActive())
        gTarget->SetFieldText("TS", ToDisplay(text));
    else
        TrasBox(text);
}

void LoadTras() {
    if (!Saver.PickOut("Tras")) {
        if (!Saver.PickOut("TrasS")) {
            Warn("Невозможно открыть для записи Tras файл <"_w + Saver.MainDir + "Tras.txt>");
            StopProgram(1);
        }
        bool ok = true;
        for (const char* line : kDefaultTras) ok = Saver.OutFile.WriteLn(line) && ok;
        ok = Saver.CloseOut() && ok;
        if (!ok || !Saver.PickOut("Tras")) {
            Warn("Невозможно прочитать только что записанный Tras файл <"_w + Saver.MainDir +
                 "Tras.txt>");
            StopProgram(1);
        }
    }
    std::string line;
    Saver.OutFile.ReadLn(line);  // the separator
    std::uint32_t flags = 0;
    std::uint32_t mask = 1;
    for (int i = 0; i < 31; ++i) {
        // A missing or empty line leaves its flag off.
        if (Saver.OutFile.ReadLn(line) && !line.empty() && line[0] == 'Y') flags |= mask;
        mask <<= 1;
    }
    Saver.CloseOut();
    TrasFlags = flags;
}

TColor ColorByName(const std::string& name) {
    static const std::pair<const char*, TColor> kColors[] = {
        {"clBlack", 0x000000},    {"clMaroon", 0x000080}, {"clGreen", 0x008000},
        {"clOlive", 0x008080},    {"clNavy", 0x800000},   {"clPurple", 0x800080},
        {"clTeal", 0x808000},     {"clGray", 0x808080},   {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},      {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},     {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
        {"clLtGray", 0xC0C0C0},   {"clDkGray", 0x808080}, {"clWhite", 0xFFFFFF},
        {"clNone", 0x1FFFFFFF},   {"clDefault", 0x20000000},
    };
    for (const auto& [n, c] : kColors)
        if (name == n) return c;
    return 0x1FFFFFFF;
}

std::string RightStr(const std::string& text, int count) {
    if (count <= 0) return {};
    const std::size_t n = std::min<std::size_t>(std::size_t(count), text.size());
    return text.substr(text.size() - n);
}

std::string UpperAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool TryStrToIntTrim(const std::string& text, int& value) {
    value = 0;
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    if (b == e) return true;
    std::size_t i = b;
    bool neg = false;
    if (text[i] == '+' || text[i] == '-') neg = text[i++] == '-';
    if (i == e) return false;
    long long v = 0;
    for (; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        if (v > 2147483648LL) return false;
    }
    if (neg) v = -v;
    if (v > INT_MAX || v < INT_MIN) return false;
    value = int(v);
    return true;
}

int StrToIntTrim(const std::string& text) {
    int v = 0;
    if (!TryStrToIntTrim(text, v)) throw EConvertError("'" + text + "' is not a valid integer value");
    return v;
}

void AddPoint(TPoint& p, const TPoint& offset) {
    p.X += offset.X;
    p.Y += offset.Y;
}

void OffsetRect(TRect& r, const TPoint& offset) {
    r.Left += offset.X;
    r.Right += offset.X;
    r.Top += offset.Y;
    r.Bottom += offset.Y;
}

std::int32_t MakeLong(std::int32_t low, std::int32_t high) {
    return std::int32_t((std::uint32_t(high) << 16) | (std::uint32_t(low) & 0xFFFFu));
}

TShiftState ShiftFromInt(int value) { return TShiftState(value & 0x7F); }

bool PtInRectN(int x, int y, const TRect& r) {
    const int l = std::min(r.Left, r.Right), rt = std::max(r.Left, r.Right);
    const int t = std::min(r.Top, r.Bottom), b = std::max(r.Top, r.Bottom);
    return l <= x && x <= rt && t <= y && y <= b;
}

bool PtInRectP(const TPoint& p, const TRect& r) { return PtInRectN(p.X, p.Y, r); }

void SwapInt(int& a, int& b) { std::swap(a, b); }

int Distance(const TPoint& a, const TPoint& b) { return std::abs(a.X - b.X) + std::abs(a.Y - b.Y); }

std::string ExpandName(const std::string& fileName) { return ExpandFileName(fileName); }

}  // namespace yve

namespace yve {

TRect CanvasSayRect(int column, const std::string& text, TCanvas* canvas) {
    if (!canvas) {
        Warn("Err-CanvasSayRect - Canvas неопределён"_w + "\nS=" + text);
        return {};
    }
    const int w = canvas->TextWidth("N");
    TRect r;
    r.Left = column * w;
    r.Top = 2;
    r.Right = r.Left + canvas->TextWidth(text);
    r.Bottom = canvas->TextHeight(text) + 2;
    return r;
}

void CanvasSay(int column, TColor background, const std::string& text, TCanvas* canvas) {
    if (!canvas) {
        Warn("Err-CanvasSay - Canvas неопределён"_w + "\nS=" + text);
        return;
    }
    const TRect r = CanvasSayRect(column, text, canvas);
    const TBrush saved = canvas->Brush;
    canvas->Brush = TBrush{};
    canvas->Brush.Color = background;
    canvas->FillRect(r);
    canvas->TextOut(r.Left, r.Top, text);
    canvas->Brush = saved;
}

void CanvasSayBits(int column, TColor on, TColor off, TCanvas* canvas, const std::string& text,
                   std::uint32_t bits) {
    const int n = int(std::min<std::size_t>(text.size(), 32));
    for (int i = 0; i < n; ++i)
        CanvasSay(column + i, ((bits >> i) & 1u) ? on : off, text.substr(std::size_t(i), 1), canvas);
}

void CanvasClear(TCanvas* canvas) {
    if (!canvas) {
        Warn("Err-CanvasClear - Canvas неопределён"_w);
        return;
    }
    canvas->FillRect(canvas->ClipRect());
}

void FrameOutside(const TRect& r, TCanvas* canvas) {
    if (!canvas) return;
    canvas->MoveTo(r.Left - 1, r.Top - 1);
    canvas->LineTo(r.Right + 1, r.Top - 1);
    canvas->LineTo(r.Right + 1, r.Bottom + 1);
    canvas->LineTo(r.Left - 1, r.Bottom + 1);
    canvas->LineTo(r.Left - 1, r.Top - 1);
}

void FrameOutsideColor(const TRect& r, TCanvas* canvas, TColor color) {
    if (!canvas) return;
    const TColor saved = canvas->Pen.Color;
    canvas->Pen.Color = color;
    FrameOutside(r, canvas);
    canvas->Pen.Color = saved;
}

}  // namespace yve
