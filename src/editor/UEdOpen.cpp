// The editor's side of following links: Enter, Esc, Start and F2, opening a file into the
// registry and leaving it again.
#include <algorithm>

#include "config/USaver.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "editor/UEdWindow.h"
#include "editor/ULink.h"
#include "navigation/UDir.h"
#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/Shell.h"
#include "text/UPager.h"
#include "text/UTxtShop.h"
#include "text/YVFile.h"
#include "util/StrUtil.h"

namespace yve {

namespace {

bool IsListingName(const std::string& full) { return UpperAscii(ExtractFileName(full)) == "MICROS.DIR"; }

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The file a name shows: the full name, where a directory (with or without its trailing
// "/", or no name at all: the current directory) stands for its listing.
std::string TargetName(const std::string& name) {
    std::string full = name.empty() ? AddSlash(GetCurrentDir()) : ExpandName(name);
    if (!full.empty() && full.back() != '/' && DirectoryExists(full)) full += '/';
    if (full.empty() || full.back() == '/') return full + kMicrosDir;
    if (IsListingName(full)) return ExtractFilePath(full) + kMicrosDir;
    return full;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

std::string TEd::CaretLineText() { return std::string(CaretLineView()); }

std::string_view TEd::CaretLineView() {
    if (!Pager || Pager->Count() == 0 || !Caret) return {};
    const std::int32_t k = Pager->PageByStrNum(Caret->Line);
    TPgOne* page = Pager->Page(k);
    return page ? page->LineView(Caret->Line - Pager->FirstStrNum(k) + 1) : std::string_view();
}

void TEd::CloseView() {
    // No page may outlive the view it reads.
    if (Pager) Pager->Clear();
    if (TxtShop) TxtShop->Clear();
    if (Filer) Filer->ReadMap().Close();
}

bool TEd::CanEnter(const std::string& target) {
    if (EndsWith(target, "$Code")) return true;
    if (IsListingName(target)) {
        const std::string dir = ListedDirOf(target);
        if (!DirectoryExists(dir)) {
            Tras(qbFiler, "Enter: файла "_w + Quoted(target) + " НЕТ!"_w);
            return false;
        }
        if (!FileIsReadable(dir)) {
            Warn("В каталог "_w + Quoted(dir) + " не удаётся зайти!"_w);
            return false;
        }
        return true;
    }
    const TFileInfo info = FileInfoOf(target);
    switch (info.Kind) {
    case TFileKind::Missing:
        Tras(qbFiler, "Enter: файла "_w + Quoted(target) + " НЕТ!"_w);
        return false;
    case TFileKind::Regular:
        if (FileIsReadable(target)) return true;
        Warn("Нету файла "_w + target);
        return false;
    default:
        // Opening a FIFO would wait for a writer, a device may never answer.
        Warn("Не открываю "_w + Quoted(target) + ": это не обычный файл"_w);
        return false;
    }
}

void TEd::Enter() {
    const TURL url = LinkUnderCaret();
    if (!EnterName(url.S)) return;
    // A link may carry the line and column to stand on.
    if (url.Line > 0 && !emptyShown_ && Pager->Count() > 0) Caret->SetPos(url.Line, std::max(1, url.Column));
}

bool TEd::EnterName(const std::string& name) {
    // The target is checked before anything is left: a link that leads nowhere changes
    // nothing.
    const std::string target = TargetName(name);
    if (!CanEnter(target) || !LeaveFile()) return false;
    OpenFile(target, 1);
    return true;
}

bool TEd::OpenStartName(const std::string& name) {
    const std::string target = TargetName(name);
    const std::string shown = IsListingName(target) ? ListingNameOf(ListedDirOf(target)) : target;
    if (Ready == ReadyMark && shown == Filer->CurFileName()) return true;
    return EnterName(name);
}

void TEd::F2() {
    const std::string target = TargetName(CurDir);
    if (!CanEnter(target) || !LeaveFile()) return;
    OpenFile(target, 1);
}

void TEd::ShowHistory() {
    // Written before the current file is left, so a failure changes nothing.
    const std::string name = Saver.MainDir + "history.dir";
    if (!Filer->WriteVisitListing(name)) {
        Warn("Не удалось записать "_w + name);
        return;
    }
    if (!LeaveFile()) return;  // an edited text that cannot be written stays shown
    OpenFile(name, 1);
}

bool TEd::LeaveForClose() {
    if (!Filer || Leaving) return true;
    Leaving = true;
    if (LeaveFile()) return true;
    Leaving = false;
    return false;
}

void TEd::Esc() {
    Leaving = false;
    if (!LeaveFile()) return;
    const std::string name = Filer->ParentFileName();
    if (name.empty()) {
        Leaving = true;
        Form->CloseWindow();
        return;
    }
    OpenFile(name, 2);
}

TURL TEd::LinkUnderCaret() {
    const std::string ext = Filer->CurExt();
    std::int64_t column = ListingMode ? NameColumn + 6 : Caret ? Caret->Column : 1;
    const std::string line = LineAround(CaretLineView(), column);
    if (ListingMode) return ParseListLine(line, int(column));
    return ParseTextLine(line, ext, int(column));
}

void TEd::Start() {
    const TURL url = LinkUnderCaret();
    if (url.S.empty()) return;
    if (UpperAscii(url.Scheme) != "FILE") {
        if (!ShellOpen(url.Scheme + "://" + url.S, CurDir)) Warn("Can't execute!");
        return;
    }
    const std::string full = ExpandName(url.S);
    const std::string dir = ExtractFilePath(full);
    const std::string ext = ExtractFileExt(full);
    if (ext != ".exe" && ext != ".com" && ext != ".bat") {
        if (!ShellOpen(full, dir)) Warn("Can't execute!");
        return;
    }
    if (!DirectoryExists(dir)) {
        Warn("Can't change the directory to executable file!");
        return;
    }
    if (!RunProgram(full, dir)) Warn("Can't execute!");
}

void TEd::OpenFile(const std::string& nameIn, int openMode) {
    std::string name = TargetName(nameIn);
    if (IsListingName(name)) {
        const std::string dir = ListedDirOf(name);
        CreateMicrosDir(dir + kMicrosDir);
        name = ListingNameOf(dir);  // a directory we cannot write is listed in its mirror
    }
    const TFileInfo info = FileInfoOf(name);
    const bool missing = info.Kind == TFileKind::Missing;
    if (missing) {
        if (openMode == 2)
            Warn("Ed.EscFile To Файл "_w + Quoted(name) + " не найден. ПРОГРАММУ НАДО ДОПИСАТЬ!"_w);
        else
            Tras(qbFiler, "Файл "_w + Quoted(name) + " не существует"_w);
    }
    if (!EndsWith(name, "$Code")) {
        if (openMode == 0 && missing) {
            Warn("Ed.EnterLastFile файл "_w + Quoted(name) + " не найден. НАДО ДОПИСАТЬ ПРОГРАММУ!"_w);
            ShowEmpty();
            return;
        }
        if (openMode == 1 && missing) {
            Tras(qbFiler, "Enter: файла "_w + Quoted(name) + " НЕТ!"_w);
            ShowEmpty();
            return;
        }
        if (openMode == 2) Filer->Pop();
        if (!missing && info.Kind != TFileKind::Regular) {
            Warn("Не открываю "_w + Quoted(name) + ": это не обычный файл"_w);
        } else if (!missing && !FileIsReadable(name)) {
            Warn("Нету файла "_w + name);
        } else if (!missing) {
            if (!FileIsWritable(name)) Tras(qbWarn, "ReadOnly " + name);
            switch (openMode) {
            case 0: Filer->StartLast(info); break;
            case 1: Filer->Enter(info); break;
            default: Filer->Esc(info); break;
            }
        }
        if (missing || info.Kind != TFileKind::Regular || !FileIsReadable(name)) {
            // Whatever cannot be shown is an empty text, never pages over a closed view;
            // the registry's current file is the one the user went to.
            ShowEmpty();
            if (openMode == 2) Filer->SetCaption();
            CurDir = ExtractFilePath(name);
            return;
        }
    }
    ShowFile(name);
}

bool TEd::LeaveFile() {
    if (!SaveText()) return false;
    const std::string name = Filer->CurFileName();
    if (name.empty()) {
        Warn("Пустое имя файла. Вообще-то быть того не может"_w);
        return true;
    }
    const TFileInfo info = FileInfoOf(name);
    if (info.Kind == TFileKind::Missing) {
        // A file that vanished while shown; one that could not be shown was reported then.
        if (!emptyShown_)
            Warn("Ed.Esc не найден файл <"_w + name + ">\nEd.CurDir=<" + CurDir + ">\nEd.LastName=<" + LastName +
                 ">\nEd.LastPath=<" + LastPath + ">\nSysCurDir=<" + GetCurrentDir() + ">");
        // Its visit keeps the position it had; the next move starts from it all the same.
        Filer->IPrevFile = Filer->ICFile;
        Filer->IPrevStack = Filer->ICStack;
        return true;
    }
    Filer->Leave(info);
    LastName = ExtractFileName(info.FullName);
    LastPath = ExtractFilePath(info.FullName);
    ClearMicrosDir(info.FullName);
    CurDir = LastPath;
    return true;
}

}  // namespace yve
