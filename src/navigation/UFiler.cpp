#include "navigation/UFiler.h"

namespace yve {

void TFileMap::Open(const std::string& name, char mode, std::int64_t size) {
    Close();
    Name = name;
    Rec.Size = size;
    if (!OpenMap(name, mode, Rec)) Rec.Size = 0;  // a size always means a view
}

void TFileMap::Close() {
    if (Rec.ErrCode != -1) CloseMap(Rec);
    Rec.Size = 0;
}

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
    if (index < 1 || index > FileCount()) return nullptr;
    return files_[static_cast<std::size_t>(index - 1)].get();
}

TVFSStackRec* TFiler::StackByIndex(int index) const {
    if (index < 1 || index > StackCount()) return nullptr;
    return stacks_[static_cast<std::size_t>(index - 1)].get();
}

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
    if (rec->IDFile > MaxIDFile) MaxIDFile = rec->IDFile;
    files_.push_back(std::move(rec));
    return FileCount();
}

int TFiler::AddStack(std::unique_ptr<TVFSStackRec> rec) {
    if (rec->IDStack > MaxIDStack) MaxIDStack = rec->IDStack;
    if (!rec->Owner) rec->Owner = Owner;
    stacks_.push_back(std::move(rec));
    return StackCount();
}

void TFiler::Clear() {
    files_.clear();
    stacks_.clear();
    ICFile = IPrevFile = ICStack = IPrevStack = 0;
    MaxIDFile = MaxIDStack = 0;
    CheckPos = MissingCount = 0;
}

std::string TFiler::CurFileName() const {
    const TVFSFileRec* f = CurFile();
    return f ? f->FullName() : std::string("micros.dir");
}

std::string TFiler::CurExt() const {
    const TVFSFileRec* f = CurFile();
    const std::string name = f ? f->Name : std::string("micros.dir");
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string TFiler::ParentFileName() const {
    const TVFSStackRec* s = CurStack();
    if (!s) return {};
    const TVFSStackRec* parent = StackByIndex(s->IParent);
    if (!parent) return {};
    const TVFSFileRec* f = FileByIndex(parent->IFile);
    return f ? f->FullName() : std::string();
}

TLastPos TFiler::LastPos() const {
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
    TRegTime bestTime = 0;
    for (int i = 1; i <= StackCount(); ++i) {
        const TVFSStackRec* s = StackByIndex(i);
        if (s->TimeEsc > bestTime && FileByIndex(s->IFile)) {
            best = i;
            bestTime = s->TimeEsc;
        }
    }
    ICStack = best;
    if (best) ICFile = StackByIndex(best)->IFile;
}

void TFiler::SetCaption() {
    if (Owner) Owner->SetCaption("yve - " + CurFileName());
}

}  // namespace yve
