// The registry's side of moving between files: which visit is made or reused, what it
// remembers, and where Esc leads.
#include <gtest/gtest.h>

#include "navigation/UFiler.h"

using namespace yve;

namespace {

class THost final : public TFilerHost {
public:
    TLastPos CurrentPos() const override { return Pos; }
    TPoint ClipSize() const override { return {600, 400}; }
    void SetCaption(const std::string& caption) override { Caption = caption; }
    TLastPos Pos;
    std::string Caption;
};

TFileInfo File(const std::string& name, std::int64_t size = 10) {
    TFileInfo f;
    f.FullName = name;
    f.Kind = TFileKind::Regular;
    f.Size = size;
    f.TimeFile = 0x5A210000;
    return f;
}

TLastPos At(int line, int column) {
    TLastPos p;
    p.IStr = line;
    p.JPos = column;
    p.KPg = 1;
    p.Frame = {600, 400};
    return p;
}

// gNow is the clock the filer reads through NowFn. SetUp puts it back to 1000 and each move adds
// 50, so every time in these tests is a multiple of 50 from that start.
TRegTime gNow = 1000;
TRegTime FakeNow() { return gNow; }

class TFilerMoves : public ::testing::Test {
protected:
    void SetUp() override {
        gNow = 1000;
        TFiler::NowFn = FakeNow;
    }
    // NowFn is cleared after each test, so the filer never reads a gNow belonging to a finished
    // fixture.
    void TearDown() override { TFiler::NowFn = nullptr; }

    // Forward to a file, the caret standing at pos in the file left.
    void Forward(const std::string& name, TLastPos pos) {
        host.Pos = pos;
        if (filer.CurFile()) filer.Leave(File(filer.CurFileName()));
        filer.Enter(File(name));
        gNow += 50;
    }
    // Back to the parent; false when there is none.
    bool Back(TLastPos pos) {
        host.Pos = pos;
        filer.Leave(File(filer.CurFileName()));
        const std::string parent = filer.ParentFileName();
        if (parent.empty()) return false;
        filer.Pop();
        filer.Esc(File(parent));
        gNow += 50;
        return true;
    }

    THost host;
    // host is declared first, so it is built before the filer that holds its address and destroyed
    // after it.
    TFiler filer{&host};
};

}  // namespace

TEST_F(TFilerMoves, ReenteringFromTheSameVisitReusesItAtThePlaceItWasLeft) {
    filer.StartLast(File("/d/A"));
    EXPECT_EQ(host.Caption, "yve - /d/A");
    const int visitA = filer.ICStack;
    // Caret At(3, 4) in A is what Back must restore. B's own position starts at the top instead.
    Forward("/d/B", At(3, 4));
    const int visitB = filer.ICStack;
    const TVFSStackRec* b = filer.CurStack();
    TLastPos top;
    // A fresh position sets line, column and page to 1 and leaves the rest default. It differs
    // from At(1, 1) in its frame.
    top.IStr = top.JPos = top.KPg = 1;
    EXPECT_EQ(b->LastPos, top) << "a first visit starts at the top";
    EXPECT_EQ(b->IParent, visitA);
    EXPECT_EQ(b->CountEnter, 2u);  // made, then entered
    EXPECT_EQ(filer.LastPos().IStr, 1);

    ASSERT_TRUE(Back(At(7, 2)));
    EXPECT_EQ(filer.ICStack, visitA);
    EXPECT_EQ(filer.LastPos(), At(3, 4)) << "A is shown where it was left";
    const TVFSStackRec* a = filer.CurStack();
    EXPECT_EQ(a->CountReturn, 1u);
    EXPECT_EQ(a->CountEnter, 2u);
    EXPECT_EQ(a->IChild, visitB);
    EXPECT_EQ(a->Child.LastPos, At(7, 2));
    // A was counted once by StartLast and once more by this return.
    EXPECT_EQ(filer.CurFile()->Count, 2u) << "a return counts as an entering of the file";

    Forward("/d/B", At(3, 4));
    EXPECT_EQ(filer.ICStack, visitB) << "the same way in is the same visit";
    EXPECT_EQ(filer.StackCount(), 2);
    EXPECT_EQ(filer.CurStack()->CountEnter, 3u);
    // Traced times: B entered at 1000, left at 1050, A re-entered at 1050, and B entered again at
    // 1100. B's file was counted on air only 1000..1050, giving 50. Its Count of 2 covers its two
    // enterings.
    EXPECT_EQ(filer.LastPos(), At(7, 2));
    EXPECT_EQ(filer.FileByIndex(filer.ICFile)->Count, 2u);
    EXPECT_EQ(filer.FileByIndex(filer.ICFile)->TimeOnAir, 50u);
}

TEST_F(TFilerMoves, ASecondWayIntoAFileStartsWhereTheFileWasLastLeft) {
    filer.StartLast(File("/d/A"));
    Forward("/d/B", At(1, 1));
    const int firstB = filer.ICStack;
    ASSERT_TRUE(Back(At(9, 5)));
    // B is now reached from C, not A, so the B visit made from A does not match and a new visit is
    // made.
    Forward("/d/C", At(2, 1));
    Forward("/d/B", At(4, 1));
    EXPECT_NE(filer.ICStack, firstB);
    EXPECT_EQ(filer.CurStack()->IPrev, firstB);
    // The new visit links back to the earlier one through IPrev and starts where B was last left,
    // At(9, 5).
    EXPECT_EQ(filer.LastPos(), At(9, 5));
    EXPECT_EQ(filer.FileCount(), 3);
    EXPECT_EQ(filer.ParentFileName(), "/d/C");
}

TEST_F(TFilerMoves, PathsDifferingInCaseAreTwoFiles) {
    filer.StartLast(File("/d/A"));
    Forward("/d/Notes.txt", At(1, 1));
    Forward("/d/notes.txt", At(1, 1));
    EXPECT_EQ(filer.FileCount(), 3);
    // Name holds the part after the directory. The two spellings give three records together with
    // A.
    EXPECT_EQ(filer.CurFile()->Name, "notes.txt");
}

TEST_F(TFilerMoves, EscFromTheFirstVisitFindsNoParentAndPopLeavesNothingCurrent) {
    filer.StartLast(File("/d/A"));
    EXPECT_FALSE(Back(At(5, 1)));
    // No time passed since StartLast, so the Esc time is the starting 1000.
    EXPECT_EQ(filer.CurStack()->LastPos, At(5, 1)) << "the visit keeps where it was left";
    EXPECT_EQ(filer.CurStack()->TimeEsc, 1000u);
    filer.Pop();
    EXPECT_EQ(filer.ICFile, 0);
    EXPECT_EQ(filer.ICStack, 0);
}

TEST_F(TFilerMoves, TheStartResumesTheLatestVisitWithItsParent) {
    filer.StartLast(File("/d/A"));
    Forward("/d/B", At(1, 1));
    host.Pos = At(6, 3);
    filer.Leave(File("/d/B"));
    // A new run: the same lists, nothing current.
    filer.ICFile = filer.ICStack = filer.IPrevFile = filer.IPrevStack = 0;
    filer.SelectLatest();
    filer.StartLast(File("/d/B"));
    EXPECT_EQ(filer.CurFileName(), "/d/B");
    EXPECT_EQ(filer.LastPos(), At(6, 3));
    EXPECT_EQ(filer.ParentFileName(), "/d/A");
    EXPECT_EQ(filer.StackCount(), 2);
}

TEST_F(TFilerMoves, AStaleLatestVisitOfAFileIsRepaired) {
    filer.StartLast(File("/d/A"));
    Forward("/d/B", At(1, 1));
    ASSERT_TRUE(Back(At(2, 2)));
    // File 2 is B, whose visits are 1 (A) and 2 (B) at this point, so 99 points past the list.
    // Entering B from C must then find B's visit by scanning and take its position At(2, 2).
    filer.FileByIndex(2)->IStack = 99;  // a damaged table
    Forward("/d/C", At(1, 1));
    Forward("/d/B", At(1, 1));
    EXPECT_EQ(filer.CurStack()->IPrev, 2) << "the file's last visit in the list";
    EXPECT_EQ(filer.LastPos(), At(2, 2));
}
