// Editing in place: the editor overwrites, blanks, opens and removes single characters
// of the caret line. It never inserts typed text and never joins or splits lines, so an
// edit changes one laid-out line of the page, which is redrawn alone.
#include <algorithm>

#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "platform/FileInfo.h"
#include "platform/MapGuard.h"
#include "platform/Report.h"
#include "platform/WriteBack.h"
#include "text/UPager.h"
#include "text/UTxtShop.h"
#include "util/StrUtil.h"
#include "util/yvDate.h"
#include "util/yvTimer.h"

namespace yve {

namespace {

// Padding a line out to the caret costs memory per column: a caret sent far past the end
// (a repeat count, a macro) must not make a line of gigabytes.
constexpr std::size_t kMaxLineLength = std::size_t(1) << 24;

enum { kEditOverwrite, kEditInsert, kEditDelete };

}  // namespace

TStrOne* TEd::TextLine(std::int32_t n, TPgOne*& page, std::int32_t& index) {
    page = nullptr;
    if (!Pager || Pager->Count() == 0 || n < 1 || n > Pager->TotalStr) return nullptr;
    const std::int32_t k = Pager->PageByStrNum(n);
    page = Pager->Page(k);
    if (!page) return nullptr;
    index = n - Pager->FirstStrNum(k) + 1;
    if (index < 1 || index > page->NStr) return nullptr;
    if (!page->Opened()) page->Open();
    return page->StrOne(index);
}

void TEd::PrepareLine(TPgOne& page, std::int32_t index) {
    TTagShop& display = DisplayTags();
    display.DC = &WindowCanvas();
    ResetDisplayTags();
    display.ApplyTags(page.Tags());
    for (std::int32_t i = 1; i < index; ++i)
        if (const TStrOne* above = page.StrOne(i); above && !above->Marks.empty())
            display.ApplyTags(above->Marks);
    display.DC = &WindowCanvas();
    TTagShop& scratch = ScratchTags();
    scratch.Font = display.Font;
    scratch.CodeTag = display.CodeTag;
    scratch.Align = display.Align;
    scratch.Off1 = display.Off1;
    scratch.Off2 = display.Off2;
    scratch.DC = display.DC;
}

void TEd::Measure(TStrOne& line) {
    // As the page measured it when it was opened: a monospaced line is its length times
    // the advance, not a walk over every character.
    const TSize size = TLineMeter(DisplayTags()).Size(line.Text);
    line.Width = size.Cx;
    line.Height = size.Cy;
}

TStrOne* TEd::EditLine(TPgOne*& page, std::int32_t& index) {
    if (LineDirty && dirtyLine_ != Caret->Line) LeaveStr();  // left without finishing it
    TStrOne* line = TextLine(Caret->Line, page, index);
    if (line) PrepareLine(*page, index);
    return line;
}

void TEd::StampFirstEdit(TStrOne& line) {
    if (LineDirty) return;
    LineDirty = true;
    dirtyLine_ = Caret->Line;
    line.SetMark("t.b", DayToStr(TodayDay()) + "#" + MsToStr(Clock()), 1);
}

void TEd::Overwrite(char ch) { EditAtCaret(kEditOverwrite, ch); }

void TEd::Backspace() {
    if (IsProtected()) return;
    Caret->Left();
    Overwrite(' ');
    Caret->Show();
}

void TEd::InsertBlank() { EditAtCaret(kEditInsert, ' '); }

void TEd::DeleteChar() { EditAtCaret(kEditDelete, 0); }

void TEd::EditAtCaret(int kind, char ch) {
    if (IsProtected()) return;
    TPgOne* page = nullptr;
    std::int32_t index = 0;
    TStrOne* line = EditLine(page, index);
    if (!line) return;
    const std::string_view shown = line->Text.View();
    const auto column = std::size_t(std::max(1, Caret->Column));
    if (kind == kEditOverwrite) {
        // The same character, or a blank past the end, changes nothing.
        if (shown.size() >= column ? shown[column - 1] == ch : ch == ' ') return;
        // A line is not made longer than this; a longer one read from a file is edited
        // within its characters as any other.
        if (column > kMaxLineLength && column > shown.size()) {
            Warn("Строка не может быть длиннее "_w + IntToDec(std::int64_t(kMaxLineLength)) + " символов"_w);
            return;
        }
    } else if (shown.size() < column) {
        return;  // past the end there is no blank to open and no joining of lines
    }
    StampFirstEdit(*line);
    std::string& text = line->Text.Edit();
    const std::size_t oldLen = text.size();
    const TSize oldSize{line->Width, line->Height};
    if (kind == kEditOverwrite) {
        if (text.size() < column) text.resize(column, ' ');
        text[column - 1] = ch;
    } else if (kind == kEditInsert) {
        text.insert(column - 1, 1, ' ');
    } else {
        text.erase(column - 1, 1);
    }
    RedrawLine(*page, index, oldLen, oldSize);
}

void TEd::RedrawLine(TPgOne& page, std::int32_t index, std::size_t oldLen, TSize oldSize) {
    TStrOne* line = page.StrOne(index);
    if (!line) return;
    Measure(*line);
    if (line->Text.size() != oldLen) page.RefitWd();
    if (line->Width != oldSize.Cx && page.RefitWidth()) {
        // The page picture changed its width: everything beside it moves.
        Paint();
        return;
    }
    if (NViz > page.NViz() || page.QLite()) {
        page.Draw();
        page.SetNViz(NViz);
    }
    if (!page.Bmp()) return;
    // The old and the new extent of the line: what the old text covered is cleared too.
    const TRect r{line->X, line->Y, line->X + std::max(line->Width, oldSize.Cx),
                  line->Y + std::max(line->Height, oldSize.Cy)};
    page.ClearRect(r);
    page.DrawLine(index);
    const TRect screen = page.ScreenRect();
    TRect dest = r;
    OffsetRect(dest, TPoint{screen.Left, screen.Top});
    page.CopyTo(Buffer.Canvas, {screen.Left, screen.Top}, r);
    Caret->Hide();
    WindowCanvas().CopyRect(dest, Buffer.Canvas, dest);
    Caret->PlaceOnCurrentPoint();
}

void TEd::LeaveStr() {
    if (LineDirty) {
        ++EditCount;
        TPgOne* page = nullptr;
        std::int32_t index = 0;
        TStrOne* line = TextLine(dirtyLine_, page, index);
        if (!line) {
            Warn("LeaveStr: Получен Nil вместо текущей строки"_w);
            return;
        }
        PrepareLine(*page, index);
        const std::size_t keep = line->Text.View().find_last_not_of(' ') + 1;  // npos + 1 == 0
        if (keep < line->Text.size()) {
            line->Text.Edit().resize(keep);
            Measure(*line);
            page->RefitWd();
            // The stripped blanks are background: only a page that got narrower shows it.
            if (page->RefitWidth()) DrawPages();
        }
    }
    LineDirty = false;
}

bool TEd::SaveText() {
    LeaveStr();
    // The text belongs to the file its view was read from.
    const std::string name = Filer->ReadMap().Name;
    if (EditCount == 0 || Pager->Count() == 0 || name.empty()) {
        // Nothing to write: the view goes, and the pages that read it go first.
        CloseView();
        Caret->Forget();
        return true;
    }
    // Another program may have removed the file while it was shown; the view still holds
    // the text, and the edits are written to the name anew.
    const bool gone = FileInfoOf(name).Kind == TFileKind::Missing;
    // The pages are written straight from the view and the edited lines into the new
    // file's own mapping: the text is never copied whole.
    const std::int64_t size = Pager->TextBytes();
    const TWriteBackResult r = WriteBack(
        name, size, [this, size](char* p) { return Pager->WriteAll(p, p + size); }, MsToStr(Clock()));
    if (!r.Ok()) {
        // The file is as it was and the edits stay on the screen: the user can make room
        // and leave again.
        Warn("Filer.MapW.IErr="_w + IntToDec(r.ErrCode) + "\n" + r.ErrText + "\n" +
             "Файл не изменён, правка осталась на экране."_w);
        return false;
    }
    Tras(qbFiler, "Записан "_w + r.Written + (r.Backup.empty() ? std::string() : ", прежний текст в "_w + r.Backup));
    if (gone) Warn("Файл "_w + r.Written + " был удалён другой программой: текст с правкой записан в него заново."_w);
    // Pages of a file another program cut short read as zeros, and are written so.
    if (TakeShrunkViewNotice())
        Warn("Файл "_w + r.Written + " укорочен другой программой: пропавший конец текста записан нулями"_w +
             (r.Backup.empty() ? std::string() : ", оставшийся текст сохранён в "_w + r.Backup) + ".");
    if (r.OtherLinks > 0)
        Tras(qbFiler, "У файла "_w + r.Written + " есть другие имена (" + IntToDec(r.OtherLinks) +
                          "): они сохранили прежний текст"_w);
    EditCount = 0;
    CloseView();
    Caret->Forget();
    Filer->WriteMap().Close();
    return true;
}

}  // namespace yve
