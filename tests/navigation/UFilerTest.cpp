/*
 * Checks TFiler's registry of files and visits, and the read and write file maps it owns. The
 * helpers append records through AddFile and AddStack and keep the returned indexes, which start
 * at 1 with 0 meaning none. Later tests use those indexes to link visits to files and to parent
 * visits. The filer tests cover lookups, the choice of the latest left visit, current and parent
 * names, and the fallback order of LastPos; a fake host supplies the window size and takes the
 * caption. The map tests count entries of /proc/self/fd before and after, so each open, reopen,
 * failure and close is shown to leave no descriptor behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "support/TestSupport.h"

using namespace yve;

namespace {

// Reports no stored position and a fixed 601 by 377 clip size, which LastPos uses as the frame,
// and keeps the last caption so a test can read it back.
class TFakeHost final : public TFilerHost {
public:
    TLastPos CurrentPos() const override { return {}; }
    TPoint ClipSize() const override { return {601, 377}; }
    void SetCaption(const std::string& caption) override { Caption = caption; }
    std::string Caption;
};

// The path keeps its trailing slash; the expected names show Path and Name joined exactly as
// given.
int AddFile(TFiler& filer, std::uint32_t id, const std::string& path, const std::string& name) {
    auto f = std::make_unique<TVFSFileRec>();
    f->IDFile = id;
    f->Path = path;
    f->Name = name;
    return filer.AddFile(std::move(f));
}

// A timeEsc of 0 marks a visit never left, which SelectLatest passes over.
int AddVisit(TFiler& filer, std::uint32_t id, int iFile, TRegTime timeEsc, int iParent = 0,
             std::int32_t line = 0) {
    auto s = std::make_unique<TVFSStackRec>();
    s->IDStack = id;
    s->IFile = iFile;
    // The file id and the parent id are copied only when their indexes resolve, so an index past
    // the files leaves IDFile unset.
    if (const TVFSFileRec* f = filer.FileByIndex(iFile)) s->IDFile = f->IDFile;
    s->TimeEsc = timeEsc;
    s->IParent = iParent;
    if (const TVFSStackRec* p = filer.StackByIndex(iParent)) s->Parent.IDStack = p->IDStack;
    s->LastPos.IStr = line;
    s->LastPos.KPg = line ? 1 : 0;
    return filer.AddStack(std::move(s));
}

}  // namespace

// With no records, SelectLatest leaves both current indexes at 0 and the names fall back to the
// listing; LastPos is then a default position whose Frame is the host's clip size.
TEST(Filer, EmptyRegistryStartsWithTheListingOfTheCurrentDirectory) {
    TFakeHost host;
    TFiler filer(&host);
    filer.SelectLatest();
    EXPECT_EQ(filer.ICFile, 0);
    EXPECT_EQ(filer.ICStack, 0);
    EXPECT_EQ(filer.CurFileName(), "micros.dir");
    EXPECT_EQ(filer.CurExt(), ".dir");
    EXPECT_EQ(filer.ParentFileName(), "");

    TLastPos top;
    top.Frame = {601, 377};
    EXPECT_EQ(filer.LastPos(), top);

    filer.SetCaption();
    EXPECT_EQ(host.Caption, "yve - micros.dir");
}

// Indexes run from 1 to the count, so 0, -1 and count plus one give null, and an id lookup with no
// match returns 0. The id maxima follow the largest id added, so 0x1f beats 5.
TEST(Filer, LookupsByIndexAndIdentifier) {
    TFiler filer;
    EXPECT_EQ(AddFile(filer, 5, "/a/", "x.txt"), 1);
    EXPECT_EQ(AddFile(filer, 0x1f, "/a/", "y.txt"), 2);
    EXPECT_EQ(AddFile(filer, 5, "/b/", "dup.txt"), 3);  // a damaged table may repeat an id
    AddVisit(filer, 7, 2, 0);

    EXPECT_EQ(filer.FileByIndex(0), nullptr);
    EXPECT_EQ(filer.FileByIndex(4), nullptr);
    EXPECT_EQ(filer.FileByIndex(-1), nullptr);
    EXPECT_EQ(filer.StackByIndex(2), nullptr);
    EXPECT_EQ(filer.FileByIndex(2)->Name, "y.txt");
    EXPECT_EQ(filer.FileIndexByID(5), 1);  // first match in list order
    EXPECT_EQ(filer.FileIndexByID(0x1f), 2);
    EXPECT_EQ(filer.FileIndexByID(6), 0);
    EXPECT_EQ(filer.StackIndexByID(7), 1);
    EXPECT_EQ(filer.StackIndexByID(0), 0);
    EXPECT_EQ(filer.MaxIDFile, 0x1fu);
    EXPECT_EQ(filer.MaxIDStack, 7u);

    // Clear must reset the current index and the id maxima as well as emptying both tables.
    filer.ICFile = 2;
    filer.Clear();
    EXPECT_EQ(filer.FileCount(), 0);
    EXPECT_EQ(filer.StackCount(), 0);
    EXPECT_EQ(filer.ICFile, 0);
    EXPECT_EQ(filer.MaxIDFile, 0u);
}

// Visits 2 and 3 both left at 5000000000, the largest time; visit index 2, of file 2, is chosen
// over the later tie and over 4000000000.
TEST(Filer, SelectLatestTakesTheVisitLeftLast) {
    TFiler filer;
    AddFile(filer, 1, "/home/u/", "a.txt");
    AddFile(filer, 2, "/home/u/", "b.txt");
    AddVisit(filer, 1, 1, 0);
    AddVisit(filer, 2, 2, 5000000000ull);  // past 2013: needs more than 32 bits
    AddVisit(filer, 3, 1, 5000000000ull);  // a tie: the first one wins
    AddVisit(filer, 4, 1, 4000000000ull);
    filer.SelectLatest();
    EXPECT_EQ(filer.ICStack, 2);
    EXPECT_EQ(filer.ICFile, 2);
    EXPECT_EQ(filer.CurFileName(), "/home/u/b.txt");
}

// A single visit with TimeEsc 0 selects nothing. Later, visits 3 and 4 have larger times but file
// indexes 0 and 9, which resolve to no file, so visit 2 at time 10 wins with file 1.
TEST(Filer, SelectLatestSkipsVisitsNeverLeftOrWithoutTheirFile) {
    TFiler filer;
    AddFile(filer, 1, "/d/", "a.txt");
    AddVisit(filer, 1, 1, 0);
    filer.SelectLatest();
    EXPECT_EQ(filer.ICStack, 0);
    EXPECT_EQ(filer.ICFile, 0);

    AddVisit(filer, 2, 1, 10);
    AddVisit(filer, 3, 0, 99);   // its file was not in the History table
    AddVisit(filer, 4, 9, 100);  // an index past the files
    filer.SelectLatest();
    EXPECT_EQ(filer.ICStack, 2);
    EXPECT_EQ(filer.ICFile, 1);
}

// Three visits are chained top, mid, leaf through IParent. The extension runs from the last dot,
// so the two-dot name gives .txt and README gives an empty one.
TEST(Filer, NamesOfTheCurrentAndParentFiles) {
    TFakeHost host;
    TFiler filer(&host);
    const int dir = AddFile(filer, 1, "/home/u/", "micros.dir");
    const int notes = AddFile(filer, 2, "/home/u/docs/", "README");
    const int ru = AddFile(filer, 3, "/home/u/docs/", "отчёт.v1.txt"_w);
    const int top = AddVisit(filer, 1, dir, 0);
    const int mid = AddVisit(filer, 2, notes, 0, top);
    const int leaf = AddVisit(filer, 3, ru, 0, mid);

    struct {
        int visit;
        std::string name, ext, parent;
    } cases[] = {
        {top, "/home/u/micros.dir", ".dir", ""},
        {mid, "/home/u/docs/README", "", "/home/u/micros.dir"},
        {leaf, "/home/u/docs/"_w + "отчёт.v1.txt"_w, ".txt", "/home/u/docs/README"},
    };
    for (const auto& c : cases) {
        // Both indexes are set, so the current file stays the one this visit points at.
        filer.ICStack = c.visit;
        filer.ICFile = filer.StackByIndex(c.visit)->IFile;
        EXPECT_EQ(filer.CurFileName(), c.name);
        EXPECT_EQ(filer.CurExt(), c.ext);
        EXPECT_EQ(filer.ParentFileName(), c.parent);
    }
    filer.SetCaption();
    EXPECT_EQ(host.Caption, "yve - /home/u/docs/"_w + "отчёт.v1.txt"_w);

    // A parent link to a visit that is gone, or a parent without its file, names nothing.
    filer.StackByIndex(leaf)->IParent = 17;
    // Parent index 17 resolves to no visit.
    EXPECT_EQ(filer.ParentFileName(), "");
    filer.StackByIndex(leaf)->IParent = mid;
    // A parent visit whose file index is 0 names nothing either.
    filer.StackByIndex(mid)->IFile = 0;
    EXPECT_EQ(filer.ParentFileName(), "");
}

// LastPos prefers a line stored in the current visit. When its IStr is 0, it takes the position of
// the file's latest visit, IStack; when that index does not resolve, it returns the top of the
// file framed by the host window.
TEST(Filer, LastPositionFallsBackToTheFilesLatestVisit) {
    TFakeHost host;
    TFiler filer(&host);
    const int a = AddFile(filer, 1, "/d/", "a.txt");
    const int first = AddVisit(filer, 1, a, 10, 0, 120);
    const int second = AddVisit(filer, 2, a, 20, 0, 0);  // made but never stood in
    // The second visit stored no line, so the file's latest visit supplies the position.
    filer.FileByIndex(a)->IStack = first;
    filer.StackByIndex(first)->LastPos.furnax = {3, 400};
    filer.ICFile = a;
    filer.ICStack = second;
    // The whole position, furnax included, comes from the first visit.
    EXPECT_EQ(filer.LastPos(), filer.StackByIndex(first)->LastPos);

    // Once the current visit holds a line, it wins over the file's latest visit.
    filer.StackByIndex(second)->LastPos.IStr = 7;
    EXPECT_EQ(filer.LastPos().IStr, 7);

    // No line anywhere and no valid latest visit: the top, framed by the window.
    filer.StackByIndex(second)->LastPos.IStr = 0;
    // Index 5 resolves to no visit, which leaves no fallback.
    filer.FileByIndex(a)->IStack = 5;
    EXPECT_EQ(filer.LastPos().IStr, 0);
    EXPECT_EQ(filer.LastPos().Frame, (TPoint{601, 377}));
}

namespace {

// Only differences between calls are compared, so a descriptor the listing itself holds counts the
// same every time.
int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

class FileMapTest : public yve::test::TWorkDirTest {};

}  // namespace

// Fifty rounds of reopening across two files and two modes must end with exactly one extra
// descriptor, and with none after Close. A never-opened map reports -1.
TEST_F(FileMapTest, MapsReadOnlyAndReopensWithoutLeaking) {
    using yve::test::WriteFileBytes;
    // The file is created under its UTF-8 form through WinToUtf8, while Open is given the name as
    // the program holds it; both must reach the same file.
    const std::string ru = Dir.Path() + "/" + "Письмо.txt"_w;
    WriteFileBytes(Dir.File("a.txt"), "ab\r\ncd\r\n");
    WriteFileBytes(WinToUtf8(ru), "x");

    TFiler filer;
    TFileMap& map = filer.ReadMap();
    EXPECT_EQ(map.ErrCode(), -1);  // never opened
    map.Close();                   // harmless
    const int before = OpenDescriptors();
    for (int i = 0; i < 50; ++i) {
        map.Open(Dir.File("a.txt"), 'R');
        ASSERT_EQ(map.ErrCode(), 0);
        EXPECT_EQ(std::string(map.View(), std::size_t(map.Size())), "ab\r\ncd\r\n");
        map.Open(ru, 'R');  // the previous view and file are closed first
        ASSERT_EQ(map.ErrCode(), 0) << map.ErrText();
        EXPECT_EQ(map.Size(), 1);
        EXPECT_EQ(map.Name, ru);
        map.Open(Dir.File("a.txt"), 'W');  // any mode, not only 'R'
        ASSERT_EQ(map.ErrCode(), 0);
    }
    // The last Open of each round stays open until Close.
    EXPECT_EQ(OpenDescriptors(), before + 1);
    map.Close();
    map.Close();
    EXPECT_EQ(map.Size(), 0);
    EXPECT_EQ(map.View(), nullptr);
    EXPECT_EQ(OpenDescriptors(), before);
}

// Each case first opens a good file, so the failing Open must release that view too. A missing
// name and a directory fail with code 1 and an empty file with code 2; every failure leaves a null
// view, size 0 and a Flush that returns false.
TEST_F(FileMapTest, FailuresLeaveNoViewAndSayWhy) {
    using yve::test::WriteFileBytes;
    WriteFileBytes(Dir.File("empty"), "");
    WriteFileBytes(Dir.File("full"), "abc");
    const int before = OpenDescriptors();
    TFileMap map;
    struct {
        std::string name;
        char mode;
        int code;
        std::string text;
    } cases[] = {
        {Dir.File("missing"), 'R', 1, "Ошибка open file "_w + Dir.File("missing")},
        {Dir.Path(), 'R', 1, "Ошибка open file "_w + Dir.Path()},
        {Dir.File("empty"), 'R', 2, "can't create file mapping"},
    };
    for (const auto& c : cases) {
        map.Open(Dir.File("full"), 'R');  // an open view is given up for the new one
        map.Open(c.name, c.mode);
        EXPECT_EQ(map.ErrCode(), c.code) << c.name;
        EXPECT_EQ(map.ErrText(), c.text);
        EXPECT_EQ(map.View(), nullptr);
        EXPECT_EQ(map.Size(), 0);
        EXPECT_FALSE(map.Flush(1));
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

// Mode 'N' with size 6 gives a writable view of six bytes. While the map is open, Flush succeeds
// for 0 and for counts past the view; after Close it fails, and the written bytes are in the file.
TEST_F(FileMapTest, WritesThroughANewViewAndFlushes) {
    TFiler filer;
    TFileMap& map = filer.WriteMap();
    map.Open(Dir.File("new.txt"), 'N', 6);
    ASSERT_EQ(map.ErrCode(), 0) << map.ErrText();
    std::memcpy(map.View(), "line\r\n", 6);
    EXPECT_TRUE(map.Flush(4));
    EXPECT_TRUE(map.Flush(100));  // no further than the view
    EXPECT_TRUE(map.Flush(0));
    map.Close();
    EXPECT_FALSE(map.Flush(6));
    EXPECT_EQ(yve::test::ReadFileBytes(Dir.File("new.txt")), "line\r\n");
}
