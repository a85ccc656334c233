/*
 * Keeps the registry of opened files and of the visits made to them: one file record per path and
 * name, and one stack record per way into a file, keyed by the file's ID and the ID of the visit
 * it was entered from. Both tables are 1-based, index 0 meaning none, and ICFile and ICStack name
 * the current records. Leave is run on the file being left and Enter on the new one. Enter finds
 * or makes both records, and ReEnter makes the visit being left point to the new one as its child.
 * To go back, Pop moves to the parent visit and Esc records the return; times come from Now.
 * TFileMap wraps a mapped view of a file.
 */
#include "navigation/UFiler.h"

#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Report.h"
#include "util/StrUtil.h"
#include "util/yvDate.h"

namespace yve {

void TFileMap::Open(const std::string& name, char mode, std::int64_t size) {
    Close();
    Name = name;
    Rec.Size = size;
    // The requested size is the length to map.
    if (!OpenMap(name, mode, Rec)) Rec.Size = 0;  // a size always means a view
}

void TFileMap::Close() {
    // CloseMap is skipped when ErrCode is -1; Size is zeroed either way.
    if (Rec.ErrCode != -1) CloseMap(Rec);
    Rec.Size = 0;
}

// Flushes only the first count bytes by passing a copy of the record with a smaller Size: a
// 4096-byte view with count 100 flushes 100 bytes, and with count 10000 it flushes all 4096. A
// count of 0 succeeds without flushing; a negative count or no view fails.
bool TFileMap::Flush(std::int64_t count) {
    if (!Rec.View || count < 0) return false;
    if (count == 0) return true;
    TMapRec head = Rec;
    if (count < head.Size) head.Size = count;
    return FlushMap(head);
}

TFiler::TFiler(TFilerHost* owner) : Owner(owner) {}

TFiler::~TFiler() = default;

TVFSFileRec* TFiler::FileByIndex(int index) const {
    // Index 1 is files_[0]; 0 or anything past the count gives nullptr, which callers read as
    // none.
    if (index < 1 || index > FileCount()) return nullptr;
    return files_[static_cast<std::size_t>(index - 1)].get();
}

TVFSStackRec* TFiler::StackByIndex(int index) const {
    if (index < 1 || index > StackCount()) return nullptr;
    return stacks_[static_cast<std::size_t>(index - 1)].get();
}

// The first record with the ID, searched linearly, as a 1-based index; 0 when there is none.
int TFiler::FileIndexByID(std::uint32_t id) const {
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i]->IDFile == id) return static_cast<int>(i + 1);
    return 0;
}

int TFiler::StackIndexByID(std::uint32_t id) const {
    for (std::size_t i = 0; i < stacks_.size(); ++i)
        if (stacks_[i]->IDStack == id) return static_cast<int>(i + 1);
    return 0;
}

int TFiler::AddFile(std::unique_ptr<TVFSFileRec> rec) {
    // MaxIDFile tracks the largest ID so Enter can hand out MaxIDFile + 1; the returned index is
    // the new count.
    if (rec->IDFile > MaxIDFile) MaxIDFile = rec->IDFile;
    files_.push_back(std::move(rec));
    return FileCount();
}

int TFiler::AddStack(std::unique_ptr<TVFSStackRec> rec) {
    if (rec->IDStack > MaxIDStack) MaxIDStack = rec->IDStack;
    // A visit without an owner gets the filer's.
    if (!rec->Owner) rec->Owner = Owner;
    stacks_.push_back(std::move(rec));
    return StackCount();
}

void TFiler::Clear() {
    files_.clear();
    stacks_.clear();
    ICFile = IPrevFile = ICStack = IPrevStack = 0;
    // The ID counters restart too, so the next records get IDs from 1.
    MaxIDFile = MaxIDStack = 0;
    CheckPos = MissingCount = 0;
}

std::string TFiler::CurFileName() const {
    const TVFSFileRec* f = CurFile();
    // With no current file the plain name "micros.dir" is reported.
    return f ? f->FullName() : std::string("micros.dir");
}

std::string TFiler::CurExt() const {
    const TVFSFileRec* f = CurFile();
    return ExtractFileExt(f ? f->Name : std::string("micros.dir"));
}

// The full name of the file of the current visit's parent; empty when any link of that chain is
// missing.
std::string TFiler::ParentFileName() const {
    const TVFSStackRec* s = CurStack();
    if (!s) return {};
    const TVFSStackRec* parent = StackByIndex(s->IParent);
    if (!parent) return {};
    const TVFSFileRec* f = FileByIndex(parent->IFile);
    return f ? f->FullName() : std::string();
}

TLastPos TFiler::LastPos() const {
    // The current visit's position counts only once a line is set (IStr nonzero); otherwise the
    // current file's latest visit is used, else a default position framed by the owner's clip
    // size.
    if (const TVFSStackRec* s = CurStack(); s && s->LastPos.IStr != 0) return s->LastPos;
    if (const TVFSFileRec* f = CurFile())
        if (const TVFSStackRec* latest = StackByIndex(f->IStack)) return latest->LastPos;
    TLastPos top;
    if (Owner) top.Frame = Owner->ClipSize();
    return top;
}

void TFiler::SelectLatest() {
    // A visit whose file record is gone (a damaged Stack table) cannot be resumed, so it
    // is not a candidate: the current visit always names a current file.
    int best = 0;
    // Visits never left keep TimeEsc 0 and are never chosen; on equal times the lower index wins.
    TRegTime bestTime = 0;
    for (int i = 1; i <= StackCount(); ++i) {
        const TVFSStackRec* s = StackByIndex(i);
        if (s->TimeEsc > bestTime && FileByIndex(s->IFile)) {
            best = i;
            bestTime = s->TimeEsc;
        }
    }
    ICStack = best;
    // When nothing is chosen, ICStack becomes 0 and ICFile keeps its value.
    if (best) ICFile = StackByIndex(best)->IFile;
}

void TFiler::SetCaption() {
    if (Owner) Owner->SetCaption("yve - " + CurFileName());
}

// ---------------------------------------------------------------------------------------
// Entering and leaving

TFiler::TNowFn TFiler::NowFn = nullptr;

TRegTime TFiler::Now() const { return NowFn ? NowFn() : TenthsSince(2000); }

// Count rises on each entry, so a new record made by FileMake starts at 1.
void TFiler::FileEnter(TVFSFileRec& rec, const TFileInfo& f) {
    rec.Size = std::uint64_t(f.Size);
    rec.TimeFile = f.TimeFile;
    rec.TimeEnter = Now();
    ++rec.Count;
    rec.Present = 1;
}

void TFiler::FileLeave(TVFSFileRec& rec, const TFileInfo& f) {
    rec.Size = std::uint64_t(f.Size);
    rec.TimeFile = f.TimeFile;
    const TRegTime now = Now();
    rec.TimeEsc = now;
    // Time on air accumulates per stay: entered at 1000 and left at 1600 adds 600.
    rec.TimeOnAir += now - rec.TimeEnter;
    rec.Present = 1;
}

void TFiler::FileMake(TVFSFileRec& rec, std::uint32_t id, const TFileInfo& f) {
    rec.IDFile = id;
    rec.Path = ExtractFilePath(f.FullName);
    rec.Name = ExtractFileName(f.FullName);
    rec.Count = 0;
    rec.TimeOnAir = rec.TimeEsc = 0;
    rec.IStack = 0;
    FileEnter(rec, f);
}

void TFiler::StackRefresh(TVFSStackRec& rec) {
    if (const TVFSFileRec* file = FileByIndex(rec.IFile)) {
        rec.Size = file->Size;
        rec.TimeFile = file->TimeFile;
    }
    rec.TimeEnter = Now();
}

void TFiler::StackEntered(TVFSStackRec& rec) {
    StackRefresh(rec);
    // CaseEntering is 1 for a visit entered by Enter or StartLast and 0 for one returned to by
    // Esc.
    rec.CaseEntering = 1;
    ++rec.CountEnter;
}

void TFiler::StackReturnedTo(TVFSStackRec& rec) {
    StackRefresh(rec);
    rec.CaseEntering = 0;
    ++rec.CountReturn;
}

namespace {
// Copies the other visit's IDs and last position into the link and sets the index; a missing visit
// (index 0 or out of range) clears both.
void Link(TStackLink& link, int& index, const TVFSStackRec* other, int otherIndex) {
    if (!other) {
        link = TStackLink{};
        index = 0;
        return;
    }
    link.IDStack = other->IDStack;
    link.IDFile = other->IDFile;
    link.LastPos = other->LastPos;
    index = otherIndex;
}
}  // namespace

void TFiler::SetParent(TVFSStackRec& rec, int p) { Link(rec.Parent, rec.IParent, StackByIndex(p), p); }

void TFiler::SetChild(TVFSStackRec& rec, int c) { Link(rec.Child, rec.IChild, StackByIndex(c), c); }

void TFiler::StackLeave(TVFSStackRec& rec) {
    // The visit must belong to the current file by index and by ID; on a mismatch nothing is
    // recorded.
    if (ICFile != rec.IFile) {
        Warn("Err:TStack.OutLog  ICFile=" + IntToDec(ICFile) + "<>E.IFile=" + IntToDec(rec.IFile));
        return;
    }
    TVFSFileRec* file = CurFile();
    if (!file || file->IDFile != rec.IDFile) {
        Warn("Err:TStack.OutLog  IDFile=" + IntToDec(file ? file->IDFile : 0) + "<>E.IDFile=" +
             IntToDec(rec.IDFile));
        return;
    }
    // This visit becomes the file's latest, which StackMake and LastPos use to resume the file.
    file->IStack = ICStack;
    rec.Size = file->Size;
    rec.TimeFile = file->TimeFile;
    const TRegTime now = Now();
    rec.TimeEsc = now;
    rec.TimeOnAir += now - rec.TimeEnter;
    if (Owner) rec.LastPos = Owner->CurrentPos();
}

void TFiler::StackMake(TVFSStackRec& rec, std::uint32_t id, int iFile, int p) {
    Tras(qbStacker, "Stack MakeLog:ID=" + IntToDec(id) + " IFil=" + IntToDec(iFile) + " IParent=" + IntToDec(p));
    TVFSFileRec* file = FileByIndex(iFile);
    rec.IDFile = file ? file->IDFile : 0;
    const TVFSStackRec* parent = StackByIndex(p);
    const std::uint32_t parentID = parent ? parent->IDStack : 0;
    // A visit with the same file and parent should have been found by Enter's search, so a match
    // stops the program.
    for (const auto& s : stacks_)
        if (s->IDFile == rec.IDFile && s->Parent.IDStack == parentID) {
            Warn("Попытка сдублировать закладку!!! Надо разобраться в программе"_w + "\nIDFile=" +
                 IntToDec(rec.IDFile) + " IDX=" + IntToDec(rec.Parent.IDStack));
            StopProgram(1);
        }
    SetParent(rec, p);
    rec.IDStack = id;
    rec.IFile = iFile;
    if (file) {
        rec.TimeFile = file->TimeFile;
        rec.Size = file->Size;
    }
    rec.IPrev = 0;
    // The file's latest visit becomes IPrev. When its index is stale, the newest visit of the same
    // file ID is searched for instead, and the file's IStack is repaired to it (or to 0).
    if (file && file->IStack > 0) {
        rec.IPrev = file->IStack;
        if (!StackByIndex(rec.IPrev)) {
            Tras(qbWarn, "Вход "_w + IntToDec(rec.IPrev) + " не найден!!!"_w);
            rec.IPrev = 0;
            for (int i = StackCount(); i >= 1; --i)
                if (StackByIndex(i)->IDFile == file->IDFile) {
                    rec.IPrev = i;
                    break;
                }
            file->IStack = rec.IPrev;
        }
        // A new way into a known file starts where the file was last left.
        if (rec.IPrev != 0) rec.LastPos = StackByIndex(rec.IPrev)->LastPos;
    }
    if (rec.IPrev == 0) {
        // With no earlier visit, KPg, IStr and JPos start at 1 and the rest is zeroed.
        rec.LastPos = TLastPos{};
        rec.LastPos.KPg = rec.LastPos.IStr = rec.LastPos.JPos = 1;
    }
    rec.CaseEntering = 1;
    SetParent(rec, p);
    SetChild(rec, 0);
    rec.TimeCreate = rec.TimeEnter = Now();
    rec.TimeEsc = 0;
    rec.TimeOnAir = 0;
    rec.CountEnter = 1;
    rec.CountReturn = 0;
}

// The current indices become the previous ones, which Enter and Esc use as the visit being left.
void TFiler::Leave(const TFileInfo& f) {
    if (TVFSFileRec* file = CurFile()) FileLeave(*file, f);
    if (TVFSStackRec* stack = CurStack()) StackLeave(*stack);
    IPrevFile = ICFile;
    IPrevStack = ICStack;
}

void TFiler::Enter(const TFileInfo& f) {
    Tras(qbFiler, "EnterLog");
    const std::string path = ExtractFilePath(f.FullName);
    const std::string name = ExtractFileName(f.FullName);
    int found = 0;
    // Searched newest first by exact, case-sensitive path and name; a new file gets ID MaxIDFile +
    // 1.
    for (int i = FileCount(); i >= 1 && !found; --i) {
        const TVFSFileRec* rec = FileByIndex(i);
        if (rec->Name == name && rec->Path == path) found = i;
    }
    if (found) {
        ICFile = found;
        FileEnter(*CurFile(), f);
    } else {
        auto rec = std::make_unique<TVFSFileRec>();
        FileMake(*rec, MaxIDFile + 1, f);
        ICFile = AddFile(std::move(rec));
        Tras(qbFiler, "AddFile:" + IntToDec(ICFile));
    }

    Tras(qbFiler, "FindStack: ICFile=" + IntToDec(ICFile));
    // The visit being left is the parent, both for finding the visit and for making it.
    // After Leave it is also the previous visit; an Enter without a Leave before it must
    // not make a second visit under another parent than the one it searched for.
    IPrevStack = ICStack;
    const TVFSStackRec* leaving = CurStack();
    const std::uint32_t parentID = leaving ? leaving->IDStack : 0;
    Tras(qbStacker, "FindStack: IParent=" + IntToDec(ICStack) + " From=" + IntToDec(StackCount()));
    const std::uint32_t fileID = CurFile()->IDFile;
    int visit = 0;
    // The newest visit with this file ID and the leaving visit's ID as parent is reused; otherwise
    // a new one is made under IPrevStack.
    for (int i = StackCount(); i >= 1 && !visit; --i) {
        const TVFSStackRec* s = StackByIndex(i);
        if (s->IDFile == fileID && s->Parent.IDStack == parentID) visit = i;
    }
    if (visit) {
        ICStack = visit;
        Tras(qbStacker, "FindStack: НАШЛИ ICStack="_w + IntToDec(ICStack));
    } else {
        Tras(qbStacker, "FindStack: НЕ НАШЛИ"_w);
        Tras(qbFiler, "NewEnter:IFile=" + IntToDec(ICFile) + " Parent=" + IntToDec(IPrevStack));
        auto rec = std::make_unique<TVFSStackRec>(Owner);
        StackMake(*rec, MaxIDStack + 1, ICFile, IPrevStack);
        ICStack = AddStack(std::move(rec));
    }
    ReEnter();
}

// CurStack and CurFile are dereferenced, so both must be set. The new visit is counted as entered
// and becomes its file's latest, and the visit being left gets it as child.
void TFiler::ReEnter() {
    StackEntered(*CurStack());
    CurFile()->IStack = ICStack;
    if (TVFSStackRec* prev = StackByIndex(IPrevStack)) SetChild(*prev, ICStack);
    SetCaption();
}

// Moves to the parent visit, and to its file when it has one; without a parent both indices become
// 0.
void TFiler::Pop() {
    const TVFSStackRec* s = CurStack();
    const int p = s ? s->IParent : 0;
    ICStack = 0;
    ICFile = 0;
    if (const TVFSStackRec* parent = StackByIndex(p)) {
        ICStack = p;
        if (parent->IFile != 0) ICFile = parent->IFile;
    }
}

// Run after Pop: the current file is counted as entered again. The visit just left (IPrevStack)
// gets the current visit as parent, and the current visit gets it as child and counts a return.
void TFiler::Esc(const TFileInfo& f) {
    Tras(qbFiler, "EscLog");
    if (TVFSFileRec* file = CurFile()) FileEnter(*file, f);
    if (TVFSStackRec* prev = StackByIndex(IPrevStack)) SetParent(*prev, ICStack);
    if (TVFSStackRec* cur = CurStack()) {
        SetChild(*cur, IPrevStack);
        StackReturnedTo(*cur);
    }
    SetCaption();
}

// Resumes the already selected visit, for instance one chosen by SelectLatest, without a new
// search; with no valid current visit and file it falls back to Enter.
void TFiler::StartLast(const TFileInfo& f) {
    if (ICStack > 0 && CurStack() && CurFile()) {
        FileEnter(*CurFile(), f);
        StackEntered(*CurStack());
        SetCaption();
    } else {
        Enter(f);
    }
}

}  // namespace yve
