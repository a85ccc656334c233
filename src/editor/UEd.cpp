#include "editor/UEd.h"

#include <algorithm>

#include "backup/UBackUp.h"
#include "config/UPref.h"
#include "config/USaver.h"
#include "diagnostics/Commands.h"
#include "diagnostics/ULog.h"
#include "editor/UCaret.h"
#include "editor/UEdWindow.h"
#include "editor/UFramer.h"
#include "editor/UMarker.h"
#include "infoline/UInf.h"
#include "navigation/UDir.h"
#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/MapGuard.h"
#include "text/UPager.h"
#include "text/UTxtShop.h"
#include "text/YVFile.h"
#include "util/CanvasSay.h"
#include "util/ScopedValue.h"
#include "util/StrUtil.h"
#include "util/yvTimer.h"

namespace yve {

TEd* Ed = nullptr;

namespace {

bool Bit(std::uint8_t mode, int n) { return (mode >> n) & 1; }

}  // namespace

TEd::TEd(TEdWindow* form) : Form(form) {}

TEd::~TEd() {
    if (TraceTarget() == Inf.get()) SetTraceTarget(nullptr);
    CloseView();
    if (Ed == this) Ed = nullptr;
}

void TEd::Construct() {
    if (Ready == ReadyMark) return;
    // The configuration and the trace flags come before any other data file.
    Saver.ReadIni();
    LoadTras();
    NameColumn = 59;
    BgColor = 0xFFFF00;
    Buffer.SetSize(Form->ClientWidth(), Form->ClientHeight());
    StartTime = Clock();

    Marker = std::make_unique<TMarker>(this);
    Inf = std::make_unique<TInf>();
    Inf->InitInf(Form->InfCanvas(), Form->InfWindow());
    Inf->LoadInf();

    Pref = std::make_unique<TPref>(&Form->FormFont());
    Pref->Load();

    CoderObj = std::make_unique<TCoder>(this);
    TagShops[0] = std::make_unique<TTagShop>(this);
    for (int i = 1; i < 3; ++i) {
        TagShops[i] = std::make_unique<TTagShop>(this);
        TagShops[i]->Font = TagShops[0]->Font;
    }

    Framer = std::make_unique<TFramer>(
        this, TRect{0, 0, Form->ClientWidth() - 1, Form->ClientHeight() - 1 - Form->PanelHeight()});
    TxtShop = std::make_unique<TTxtShop>();
    Pager = std::make_unique<TPager>();

    Mon = std::make_unique<TMonLog>(this);
    Mon->ReadMode = kModeCommand;
    Mon->WriteMode = kModeCommand;
    MacroRec = false;

    Filer = std::make_unique<TFiler>(this);
    Caret = std::make_unique<TCaret>(this);
    BackUper = std::make_unique<TBackUper>();
    Seeker = std::make_unique<TSeeker>(this);

    // The visit left last in the previous run is resumed.
    Filer->Load();
    Filer->SelectLatest();
    const std::string start = Filer->CurFileName();
    Tras(qbFiler, "Start with file <" + start + ">");
    OpenFile(start, 0);
    if (!Filer->CurFileName().empty()) Ready = ReadyMark;
    // Boxes shown during construction let the window resize before the editor was
    // ready: draw everything once more now.
    Paint();
    Inf->DrawAll();
}

// ---------------------------------------------------------------------------------------
// Command execution

void TEd::RunQueue() {
    // A modal box inside a command keeps the timer running; the queue is not run again
    // underneath it.
    if (running_ || !Mon || Mon->CountEntry) return;
    const TScopedValue running(running_, true);
    while (Mon->HasData() && !Mon->CountEntry) DoCom(Mon->Take());
}

void TEd::DoCom(std::uint8_t b) {
    if (b == std::uint8_t(ESwitch)) {
        if (Mon->HasData()) {
            Mon->ReadMode = char(Mon->Take());
            if (Mon->ReadMode == kModeParam) Param.clear();
        } else {
            Warn("DoCom ESwitch нет продолжения "_w);
        }
        return;
    }
    if (Mon->ReadMode == kModeCommand && TCmd(b) == TCmd::Count) {
        // The next byte runs n times: the count the byte's own pass adds makes n.
        int n = 0;
        TryStrToIntTrim(Param, n);
        RepeatCount = std::max(n, 0) - 1;  // a negative count from a hand-edited macro runs nothing
        return;
    }
    for (++RepeatCount; RepeatCount > 0; --RepeatCount) {
        switch (Mon->ReadMode) {
        case kModeChar:
            // Typing overwrites in place, running left to right over the line.
            if (!IsProtected()) {
                Overwrite(char(b));
                Caret->Right();
            }
            break;
        case kModeParam: Param += char(b); break;
        case kModeCommand: Execute(TCmd(b)); break;
        default: break;
        }
    }
    RepeatCount = 0;
}

void TEd::Execute(TCmd c) {
    switch (c) {
    case TCmd::CodePage: DisplayTags().SetCode(Param, true); break;
    case TCmd::AllowEdit: AllowEditing(); break;
    case TCmd::Protect: Protect(); break;
    case TCmd::ToggleProtect:
        if (Bit(Mode, mbEdit))
            Protect();
        else
            AllowEditing();
        break;
    case TCmd::BackSpace: Backspace(); break;
    case TCmd::Delete: DeleteChar(); break;
    case TCmd::Insert: InsertBlank(); break;
    case TCmd::LogMon:
        if (Param == "LogMon") Mon->SaveMonLog();
        break;
    case TCmd::Macro:
        if (MacroRec)
            Mon->StopRecording();
        else
            Mon->Play();
        break;
    case TCmd::MacroRecord:
        Tras(qbMacro, "Начали МАКРОКОМАНДУ!"_w);
        MacroRec = true;
        break;
    case TCmd::Home: Caret->Home(); break;
    case TCmd::Down: Caret->CurDn(); break;
    case TCmd::End: Caret->End(); break;
    case TCmd::Left: Caret->Left(); break;
    case TCmd::Right: Caret->Right(); break;
    case TCmd::Up: Caret->CurUp(); break;
    case TCmd::TextTop: Caret->GoLine(1); break;
    case TCmd::TextEnd: Caret->GoLine(Pager->TotalStr); break;
    case TCmd::PageDown: Caret->PageStep(1); break;
    case TCmd::PageUp: Caret->PageStep(-1); break;
    case TCmd::Jump: Caret->Jump(Param); break;
    case TCmd::Mark: Marker->Action(Param); break;
    case TCmd::WheelUp:
    case TCmd::WheelDown: {
        // The wheel: the text moves under a caret that keeps its place.
        const TScopedValue noRepaint(NoRepaint, true);
        if (c == TCmd::WheelUp)
            Caret->CurUp();
        else
            Caret->CurDn();
        break;
    }
    case TCmd::SearchPattern: Seeker->TakePattern(Param); break;
    case TCmd::SearchFlags: Seeker->SetFlags(Param); break;
    case TCmd::SearchNext:
        // In the hit listing the next hit is the next line.
        if (Filer->ReadMap().Name == HitListName())
            Caret->CurDn();
        else
            Seeker->FindNext();
        break;
    case TCmd::SearchFile: Seeker->SearchFile(); break;
    case TCmd::SearchFiles: Seeker->SearchFiles(); break;
    case TCmd::Enter: Enter(); break;
    case TCmd::Back: Esc(); break;
    case TCmd::Start: Start(); break;
    case TCmd::OpenEmpty: F2(); break;
    case TCmd::History: ShowHistory(); break;
    case TCmd::ShowLine: ShowF6(); break;
    case TCmd::Repaint:
        ++NViz;
        Paint();
        break;
    default:
        break;  // a byte that names no command is passed over
    }
}

bool TEd::IsProtected() {
    if (Bit(Mode, mbEdit)) return false;
    Warn("ТЕКСТ ЗАКРЫТ ОТ ИЗМЕНЕНИЙ!\nЧТОБЫ РАЗРЕШИТЬ РЕДАКТИРОВАНИЕ\nНАЖМИТЕ КНОПКУ F3"_w);
    return true;
}

void TEd::AllowEditing() {
    if (Bit(Mode, mbWriteProtected)) {
        Warn("Запрещено снимать защиту файла от записи"_w);
        return;
    }
    Mode |= std::uint8_t(1u << mbEdit);
    ShowMode();
    if (BackUper) BackUper->Load(this);
}

void TEd::Protect() {
    if (BackUper) BackUper->Save();
    Mode &= std::uint8_t(~(1u << mbEdit));
    ShowMode();
}

void TEd::ShowMode() {
    if (Inf) Inf->SetFieldText("RW", std::string(1, ModeLetter(Mode)));
    Form->SetReadOnlyCheck(!Bit(Mode, mbEdit));
    BgColor = Bit(Mode, mbEdit) ? Pref->Plain.RWBkColor : Pref->Plain.ROnlyBkColor;
    Paint();
}

void TEd::ShowF6() {
    TPgOne* page = Pager->Active();
    if (!page) return;
    if (!page->Opened()) page->Open();
    if (TStrOne* line = page->StrOne(Caret->LineInPage)) Warn(line->Marks + "\n" + std::string(line->Text.View()));
}

// ---------------------------------------------------------------------------------------
// Opening and showing

void TEd::ShowEmpty() {
    CloseView();
    emptyShown_ = true;
    Caret->Forget();
    ClearBuffer();
    CopyBufferToWindow();
}

void TEd::ShowFile(const std::string& name) {
    Pager->Building = true;
    CloseView();
    Caret->Forget();
    emptyShown_ = false;
    TFileMap& map = Filer->ReadMap();
    map.Open(name, 'R');
    if (map.ErrCode() == 0) {
        TxtShop->SetText(map.View(), map.Size());
        TxtShop->Analyze();
    } else {
        map.Close();
        // An empty file is a text with no lines, not an error.
        if (FileSize(name) != 0) Warn(" 12345// Error");
    }

    CurDir = ExtractFilePath(name);
    if (!CurDir.empty() && !SetCurrentDir(CurDir)) {
        Warn("НЕ удалось установить каталог "_w + CurDir);
        Pager->Building = false;
        return;
    }
    ListingMode = UpperAscii(ExtractFileExt(name)).find("DIR") != std::string::npos;

    RefreshPlain();
    DisplayTags().ResetFromPlain();
    --NViz;

    DisplayTags().SetCode(TxtShop->Analizer.CodePage(), false);
    SetPg();

    if (ListingMode && Pager->Count() > 0) {
        const std::string first = Pager->Page(1)->GetStr(1);
        const auto k = first.find('!');
        if (k != std::string::npos) {
            const auto next = first.find('!', k + 1);
            if (next != std::string::npos && next - k == 5) NameColumn = std::int32_t(k + 1);
        }
    }
    EditCount = 0;
    NViz = 1;
    RestoreLastPos();
}

void TEd::SetPg() {
    Pager->Building = true;
    ResetDisplayTags();
    Pager->Cut(this, *TxtShop, DisplayTags(), Framer->TextArea);
    Pager->Building = false;
}

void TEd::RefreshPlain() { Framer->RefreshPlain(*Pref); }

void TEd::ResetDisplayTags() {
    TTagShop& d = DisplayTags();
    // The code page is the display state's own choice; everything else starts afresh
    // from the page defaults.
    const std::string code = d.Font.CodeName;
    const bool wide = d.Font.Wide;
    const std::uint8_t charset = d.Font.Charset;
    d.Font = BaseTags().Font;
    if (const TFont* plain = PlainFont()) d.FontToRec(*plain);
    d.Font.CodeName = code;
    d.Font.Wide = wide;
    d.Font.Charset = charset;
    d.Align = 0;
    d.Off1 = d.Off2 = TPoint{};
    d.DC = &WindowCanvas();
    d.ApplyFont();
}

bool TEd::FrameRefresh2() const { return Framer && Framer->Refresh2; }

const TFont* TEd::PlainFont() { return Pref ? Pref->Plain.Font : nullptr; }

TPoint TEd::PageOrigin() const { return Framer ? Framer->DrawPoint() : TPoint{}; }

TCanvas& TEd::WindowCanvas() { return Form->ClientSurface().Canvas; }

TPoint TEd::FrameSize() const { return Framer->FrameSize(); }

void TEd::RestoreLastPos() {
    const TLastPos pos = Filer->LastPos();
    Mode = pos.Mode;
    Caret->Line = std::max(1, pos.IStr);
    Caret->Column = std::max(1, pos.JPos);
    Tras(qbFiler, "Вернули LastPos="_w + IntToDec(pos.IStr) + "," + IntToDec(pos.JPos));

    const TPoint frame = FrameSize();
    if ((pos.Frame.X != frame.X || pos.Frame.Y != frame.Y) && pos.Frame.X > 0 && pos.Frame.Y > 0) {
        const TPoint win = Form->WindowSize();
        Form->ResizeWindow(win.X - Form->ClientWidth() + pos.Frame.X + 1,
                           win.Y - Form->ClientHeight() + Form->PanelHeight() + pos.Frame.Y + 1);
    }
    Framer->ScrollX = pos.furnax.X;
    Framer->ScrollY = pos.furnax.Y;

    if (Pager->Count() > 0) {
        Caret->Line = std::min(Caret->Line, std::max(1, Pager->TotalStr));
        Pager->SetPgByStr(Caret->Line);
        Caret->Page = Pager->ActivePage;
        Caret->LineInPage = Caret->Line - Pager->ActiveFirstStr + 1;
    }
    if (Inf) Inf->SetFieldInt("XY", MakeLong(Caret->Column, Caret->Line));
    DrawPages();
    Tras(qbFiler, "Ed.ShowPages - Done");
    if (Pager->Count() > 0) Caret->CaretSetCurPoint();
    if (Inf) Inf->SetFieldInt("NS", Pager->TotalStr);
    ShowMode();
    if (Inf) Inf->DrawChanged();
}

void TEd::CopyBufferToWindow() {
    const TRect all{0, 0, Buffer.Width(), Buffer.Height()};
    WindowCanvas().CopyRect(all, Buffer.Canvas, all);
}

void TEd::ClearBuffer() {
    TCanvas& c = Buffer.Canvas;
    const TScopedValue brush(c.Brush, TBrush{});
    c.Brush.Color = BgColor;
    c.FillRect(c.ClipRect());
}

void TEd::DrawOnePage(TPgOne& page) {
    if (!page.Opened()) page.Open();
    const TPoint at = Framer->DrawPoint();
    // The page's picture holds the columns in sight and some either side; a frame moved
    // past them has them drawn anew.
    const bool moved = page.WantBand(-std::int64_t(at.X), std::int64_t(FrameSize().X) - at.X);
    if (moved || NViz > page.NViz() || page.QLite()) {
        page.Draw();
        page.SetNViz(NViz);
    }
    const int w = page.PixWidth();
    const int h = page.PixHeight();
    page.CopyTo(Buffer.Canvas, at, TRect{0, 0, w, h});
    const TRect screen{at.X, at.Y, at.X + w, at.Y + h};
    page.SetScreenRect(screen);
    // The outline of a page far wider than the frame is drawn as far as the frame shows.
    const std::int32_t far = FrameSize().X + 2;
    FrameOutsideColor(TRect{std::max(screen.Left, -2), screen.Top, std::min(screen.Right - 1, far), screen.Bottom - 1},
                      &Buffer.Canvas, 0xFF0000);
}

void TEd::DrawPages() {
    if (!Pager || Pager->Count() == 0) return;
    TPgOne* current = Pager->Active();
    if (!current) return;
    ClearBuffer();
    Framer->SavedX = Framer->ScrollX;
    Framer->SavedY = Framer->ScrollY;
    Framer->ResetOrigin();
    DrawOnePage(*current);

    TPgOne* last = current;
    for (std::int32_t i = Pager->ActivePage - 1; last->ScreenRect().Top >= 0 && i > 0; --i) {
        TPgOne* page = Pager->Page(i);
        if (!page->Opened()) page->Open();
        Framer->OriginY -= page->PixHeight();
        DrawOnePage(*page);
        last = page;
    }
    Framer->ResetOrigin();
    last = current;
    for (std::int32_t j = Pager->ActivePage + 1;
         FrameSize().Y >= last->ScreenRect().Bottom && j <= Pager->Count(); ++j) {
        Framer->OriginY += last->PixHeight();
        TPgOne* page = Pager->Page(j);
        DrawOnePage(*page);
        last = page;
    }
    Framer->ResetOrigin();
    Caret->Hide();
    CopyBufferToWindow();
    Caret->Forget();  // the copy replaced the inverted cell
}

void TEd::Paint() {
    if (Ready != ReadyMark) return;
    if (Pager->Count() == 0) {
        ClearBuffer();
        CopyBufferToWindow();
    } else {
        DrawPages();
        Caret->PlaceOnCurrentPoint();
    }
    if (Inf) Inf->DrawChanged();
    if (TakeShrunkViewNotice())
        Warn("Файл "_w + Filer->CurFileName() +
             " укорочен другой программой: пропавший конец текста показан нулями."_w);
}

void TEd::Resize() {
    Framer->FrameRect =
        TRect{0, 0, Form->ClientWidth() - 1, Form->ClientHeight() - 1 - Form->PanelHeight()};
    Buffer.SetSize(Form->ClientWidth(), Form->ClientHeight() - Form->PanelHeight());
}

void TEd::Relayout() {
    ++NViz;
    const std::int32_t line = Caret->Line;
    SetPg();
    if (Pager->Count() > 0) {
        Caret->Line = std::clamp(line, 1, std::max(1, Pager->TotalStr));
        Pager->SetPgByStr(Caret->Line);
    }
    Paint();
}

// ---------------------------------------------------------------------------------------
// Hooks of the owned objects

void TEd::ShowCodeName(const std::string& name) {
    if (Inf) Inf->SetFieldText("Cd", name);
    Form->SetDosWinCaption(name);
}

void TEd::CodeChanged() {
    if (Ready == ReadyMark && Pager && !Pager->Building) Relayout();
}

TLastPos TEd::CurrentPos() const {
    TLastPos pos;
    if (Caret) {
        pos.IStr = Caret->Line;
        pos.JPos = Caret->Column;
        pos.KPg = Caret->Page;
    }
    pos.Mode = Mode;
    if (Framer) {
        pos.furnax = TPoint{Framer->ScrollX, Framer->ScrollY};
        pos.Frame = Framer->FrameSize();
    }
    return pos;
}

TPoint TEd::ClipSize() const {
    // The size a fresh visit remembers: the frame's own, so that showing it again does
    // not resize the window by a pixel each time.
    return {Form->ClientWidth() - 1, Form->ClientHeight() - 1 - Form->PanelHeight()};
}

void TEd::SetCaption(const std::string& caption) { Form->SetCaption(caption); }

std::int32_t TEd::CaretLine() const { return Caret ? Caret->Line : 0; }

std::int32_t TEd::CaretColumn() const { return Caret ? Caret->Column : 0; }

void TEd::SeekCaretTo(std::int32_t line, std::int32_t column) {
    if (line != Caret->Line) Caret->GoLine(line);
    Caret->GoColumn(column);
}

std::string TEd::HitListName() { return Saver.MainDir + "Hits.dir"; }

void TEd::ShowHitList(const std::string& fresh) {
    const std::string list = HitListName();
    // The list on disk is replaced only once the shown file has been left: that may be the
    // list of an earlier search, with edits to write back.
    if (!LeaveFile()) {
        DeleteIfExists(fresh);
        return;
    }
    if (!RenameOver(fresh, list)) Warn("Не удалось записать список найденного "_w + list);
    OpenFile(list, 1);
    // A new list starts on its first hit, whatever line the last one was left on.
    if (!emptyShown_ && Pager->TotalStr >= 2) Caret->SetPos(2, 1);
}

bool TEd::SeekProgress(const std::string& text) {
    if (Inf) {
        Inf->SetFieldText("TS", ToDisplay(text));
        Inf->DrawChanged();
    }
    return !Form->StopRequested();
}

namespace {

// A name as the search reads it: a listing's entry of a directory names the directory.
std::string SearchedName(const std::string& link) {
    const std::string full = ExpandName(link);
    if (UpperAscii(ExtractFileName(full)) != "MICROS.DIR") return full;
    std::string dir = ListedDirOf(full);
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

std::string TEd::LinkOnCaretLine() {
    const TURL url = LinkUnderCaret();
    if (url.S.empty() || UpperAscii(url.Scheme) != "FILE") return {};
    return SearchedName(url.S);
}

std::vector<std::string> TEd::LinksFromCaretDown() {
    // Lines read, at most: a search in files is meant for lists of files, not for texts
    // of millions of lines.
    constexpr std::int32_t kMaxLines = 100000;
    std::vector<std::string> names;
    if (!Pager || Pager->Count() == 0 || !Caret) return names;
    const std::string ext = Filer->CurExt();
    const std::string listed = ListingMode ? ListedDirOf(Filer->CurFileName()) : std::string();
    const std::int32_t last = std::min(Pager->TotalStr, Caret->Line + kMaxLines - 1);
    for (std::int32_t n = std::max(1, Caret->Line); n <= last; ++n) {
        TPgOne* page = Pager->Page(Pager->PageByStrNum(n));
        if (!page) break;
        std::int64_t column = ListingMode ? NameColumn + 6 : n == Caret->Line ? Caret->Column : 1;
        const std::string line = LineAround(page->LineView(n - page->FirstStr + 1), column);
        TURL url;
        if (ListingMode) {
            // Only the lines that carry a link: the header and the user's own lines do not.
            if (std::int64_t(line.size()) < column) continue;
            url = ParseListLine(line, int(column));
        } else {
            url = ParseTextLine(line, ext, int(column), false);
        }
        if (url.S.empty() || UpperAscii(url.Scheme) != "FILE") continue;
        const std::string name = SearchedName(url.S);
        // A listing's own directory and those above it hold the files below; searching
        // them would go through everything twice.
        if (ListingMode && listed.compare(0, AddSlash(name).size(), AddSlash(name)) == 0) continue;
        names.push_back(name);
    }
    return names;
}

}  // namespace yve
