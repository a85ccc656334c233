// History.txt and Stack.txt: the tables written at close and read at the next start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/USaver.h"
#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "platform/Time.h"
#include "support/Fakes.h"
#include "support/TestSupport.h"
#include "util/yvDate.h"

using namespace yve;
using namespace yve::test;

namespace {

// Tenths since 1 January 2000 of a local date and time.
TRegTime At(int y, int mo, int d, int h, int mi, int s, int tenth) {
    // Example: At(2000, 1, 2, 2, 3, 4, 5) is one day of tenths plus ((2*60+3)*60+4)*10+5 =
    // kTenthsPerDay + 73845. A value built this way also serves as the duration 1 day 02:03:04.5.
    const auto days = DaysFromCivil(y, mo, d) - DaysFromCivil(2000, 1, 1);
    return static_cast<TRegTime>(days) * kTenthsPerDay + ((h * 60 + mi) * 60 + s) * 10 + tenth;
}

class FilerTables : public TWorkDirTest {
protected:
    void SetUp() override {
        TWorkDirTest::SetUp();
        // Both tables are read and written under MainDir, so it points at the per-test directory
        // with the trailing slash that Data appends names to.
        Saver.MainDir = Dir.Path() + "/";
    }
    void TearDown() override {
        Saver.MainDir.clear();
        TWorkDirTest::TearDown();
    }

    std::string Data(const std::string& name) { return Saver.MainDir + name; }
    void WriteTables(const std::string& history, const std::string& stack) {
        if (!history.empty()) WriteFileBytes(Data("History.txt"), history);
        if (!stack.empty()) WriteFileBytes(Data("Stack.txt"), stack);
    }

    // The manual clock starts at 12 December 2026 10:00:00. timeScope installs it for the whole
    // test, and Advance moves it. Traces keeps the lines whose bits are in the mask given here.
    TManualTime Time{TDateTime{2026, 12, 12, 10, 0, 0, 0}};
    TScopedTimeSource timeScope{Time};
    TTraceRecorder Traces{(1u << 0) | (1u << 1) | (1u << qbFiler)};
};

// The record moves into the filer, and the pointer returned is the filer's own copy found by the
// index AddFile gives back.
TVFSFileRec* AddFile(TFiler& filer, std::uint32_t id, const std::string& path, const std::string& name) {
    auto f = std::make_unique<TVFSFileRec>();
    f->IDFile = id;
    f->Path = path;
    f->Name = name;
    return filer.FileByIndex(filer.AddFile(std::move(f)));
}

// The file identifier is copied from the file at iFile, so that file must be added first.
TVFSStackRec* AddVisit(TFiler& filer, std::uint32_t id, int iFile) {
    auto s = std::make_unique<TVFSStackRec>();
    s->IDStack = id;
    s->IFile = iFile;
    s->IDFile = filer.FileByIndex(iFile)->IDFile;
    return filer.StackByIndex(filer.AddStack(std::move(s)));
}

// A parent or child index for which StackByIndex gives no record leaves that side unlinked. The
// identifiers and position are copied as they are at the time of the call.
void Link(TFiler& filer, TVFSStackRec* s, int parent, int child) {
    if (TVFSStackRec* p = filer.StackByIndex(parent)) {
        s->IParent = parent;
        s->Parent = {p->IDStack, p->IDFile, p->LastPos};
    }
    if (TVFSStackRec* c = filer.StackByIndex(child)) {
        s->IChild = child;
        s->Child = {c->IDStack, c->IDFile, c->LastPos};
    }
}

// Three files and four visits with chosen values: identifiers above 15, a Russian path, a
// file date of 0, a stay of more than a day, a line number wider than its column.
void BuildRegistry(TFiler& filer) {
    TVFSFileRec* f = AddFile(filer, 0x1f, "/home/user/", "micros.dir");
    f->Size = 1234;
    f->TimeFile = PackFileDate({2026, 12, 1, 8, 30, 4, 0});
    f->TimeEnter = At(2026, 12, 11, 9, 15, 0, 5);
    f->TimeEsc = At(2026, 12, 11, 9, 20, 30, 0);
    f->TimeOnAir = At(2000, 1, 2, 2, 3, 4, 5);  // 1 day 02:03:04.5
    f->Count = 7;
    // Visit 2 is this file's latest visit.
    f->IStack = 2;

    f = AddFile(filer, 0x2a, "/home/user/Документы/"_w, "Письмо.txt"_w);
    f->Size = 0;
    f->TimeFile = 0;
    f->TimeEnter = At(2026, 12, 11, 9, 16, 1, 2);
    f->TimeEsc = At(2026, 12, 11, 9, 18, 0, 9);
    f->TimeOnAir = 1199;
    f->Count = 1;
    f->IStack = 3;

    f = AddFile(filer, 0x100, "/var/log/", "big.log");
    // 4294967313 needs more than 32 bits, so the Size column must carry a 64-bit value.
    f->Size = 4294967296 + 17;  // a file over 4 GiB
    f->TimeFile = PackFileDate({1999, 2, 3, 4, 5, 6, 0});
    f->Count = 0;

    TVFSStackRec* s = AddVisit(filer, 0x10, 1);
    s->LastPos = {1, 1, 1, 0, {0, 0}, {640, 480}};
    s->CaseEntering = 1;
    s->TimeCreate = At(2025, 3, 4, 5, 6, 7, 8);
    s->CountEnter = 2;

    s = AddVisit(filer, 0x11, 1);
    // The flags byte combines two mode bits, and the offset has a negative part. Both must survive
    // the text round trip.
    s->LastPos = {40, 3, 2, static_cast<std::uint8_t>((1u << mbEdit) | (1u << mbCarried7)), {-8, 120}, {800, 600}};
    s->TimeFile = filer.FileByIndex(1)->TimeFile;
    s->Size = 1234;
    s->CaseEntering = 0;
    s->TimeCreate = At(2026, 12, 11, 9, 15, 0, 5);
    s->TimeEnter = At(2026, 12, 11, 9, 15, 0, 5);
    s->TimeEsc = At(2026, 12, 11, 9, 20, 30, 0);
    s->TimeOnAir = At(2000, 1, 2, 2, 3, 4, 5);
    s->CountEnter = 3;
    s->CountReturn = 12;

    s = AddVisit(filer, 0x1a, 2);
    s->LastPos = {12345, 7, 9, static_cast<std::uint8_t>(1u << mbWriteProtected), {0, 16}, {800, 600}};
    s->CaseEntering = 1;
    s->TimeCreate = At(2026, 12, 11, 9, 16, 1, 2);
    s->TimeEnter = At(2026, 12, 11, 9, 16, 1, 2);
    s->TimeEsc = At(2026, 12, 11, 9, 18, 0, 9);
    s->TimeOnAir = 1199;
    s->CountEnter = 2;
    s->IPrev = 0;

    // Visit 4 has default counters and times. IPrev 1 chains it to visit 1 while IPrev is set
    // independently of the file.
    s = AddVisit(filer, 0xff, 3);
    s->LastPos = {2, 1, 1, 0, {0, 0}, {800, 600}};
    s->TimeCreate = At(2026, 1, 1, 0, 0, 0, 0);
    s->IPrev = 1;

    // Links: 1 <- 2 -> 3 and 2 <- 3 <- 4. Visits 1 and 4 have no child, and visit 1 has no parent.
    Link(filer, filer.StackByIndex(2), 1, 3);
    Link(filer, filer.StackByIndex(3), 2, 0);
    Link(filer, filer.StackByIndex(4), 3, 0);
    filer.StackByIndex(2)->Child.LastPos = filer.StackByIndex(3)->LastPos;
}

// Present is not compared, because Load sets it from the disk rather than from the table.
void ExpectSameFile(const TVFSFileRec& a, const TVFSFileRec& b) {
    EXPECT_EQ(a.IDFile, b.IDFile);
    EXPECT_EQ(a.Path, b.Path);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.TimeFile, b.TimeFile);
    EXPECT_EQ(a.TimeEnter, b.TimeEnter);
    EXPECT_EQ(a.TimeEsc, b.TimeEsc);
    EXPECT_EQ(a.TimeOnAir, b.TimeOnAir);
    EXPECT_EQ(a.Count, b.Count);
    EXPECT_EQ(a.Size, b.Size);
    EXPECT_EQ(a.IStack, b.IStack);
}

void ExpectSameVisit(const TVFSStackRec& a, const TVFSStackRec& b) {
    EXPECT_EQ(a.IDStack, b.IDStack);
    EXPECT_EQ(a.IDFile, b.IDFile);
    EXPECT_EQ(a.IFile, b.IFile);
    EXPECT_EQ(a.TimeFile, b.TimeFile);
    EXPECT_EQ(a.Size, b.Size);
    EXPECT_EQ(a.LastPos, b.LastPos);
    EXPECT_EQ(a.Parent.IDStack, b.Parent.IDStack);
    EXPECT_EQ(a.Parent.IDFile, b.Parent.IDFile);
    EXPECT_EQ(a.IParent, b.IParent);
    // Only the line, column and page of a linked visit's position are kept.
    EXPECT_EQ(a.Parent.LastPos.KPg, b.Parent.LastPos.KPg);
    EXPECT_EQ(a.Parent.LastPos.IStr, b.Parent.LastPos.IStr);
    EXPECT_EQ(a.Parent.LastPos.JPos, b.Parent.LastPos.JPos);
    EXPECT_EQ(a.Child.IDStack, b.Child.IDStack);
    EXPECT_EQ(a.Child.IDFile, b.Child.IDFile);
    EXPECT_EQ(a.IChild, b.IChild);
    EXPECT_EQ(a.Child.LastPos.KPg, b.Child.LastPos.KPg);
    EXPECT_EQ(a.Child.LastPos.IStr, b.Child.LastPos.IStr);
    EXPECT_EQ(a.Child.LastPos.JPos, b.Child.LastPos.JPos);
    EXPECT_EQ(a.CaseEntering, b.CaseEntering);
    EXPECT_EQ(a.TimeCreate, b.TimeCreate);
    EXPECT_EQ(a.TimeEnter, b.TimeEnter);
    EXPECT_EQ(a.TimeEsc, b.TimeEsc);
    EXPECT_EQ(a.TimeOnAir, b.TimeOnAir);
    EXPECT_EQ(a.CountEnter, b.CountEnter);
    EXPECT_EQ(a.CountReturn, b.CountReturn);
    EXPECT_EQ(a.IPrev, b.IPrev);
}

// These head lines are what Save writes before the records. They appear here to build inputs and
// in the head-only test.
const std::string kHistoryHead =
    "СПИСОК ФАЙЛОВ, ОТКРЫТЫХ YVERH РЕДАКТОРОМ\r\n"_w
    "|N п/п|ID|Path|Name|Size|Time Create      |Time Enter        |Time Esc          |TimeOnAir     |Count|IStack|\r\n"_w;

}  // namespace

TEST_F(FilerTables, WritesBothTablesByteForByteAndReadsEveryFieldBack) {
    TFiler written;
    BuildRegistry(written);
    ASSERT_TRUE(written.Save());
    // The expected bytes are fixed files under YVE_TEST_DATA_DIR, so any change to the written
    // layout must update them too.
    EXPECT_EQ(ReadFileBytes(Data("History.txt")), ReadFileBytes(YVE_TEST_DATA_DIR "/navigation/History.txt"));
    EXPECT_EQ(ReadFileBytes(Data("Stack.txt")), ReadFileBytes(YVE_TEST_DATA_DIR "/navigation/Stack.txt"));
    EXPECT_TRUE(Recorder().Boxes.empty());

    TFiler loaded;
    loaded.Load();
    ASSERT_EQ(loaded.FileCount(), 3);
    ASSERT_EQ(loaded.StackCount(), 4);
    for (int i = 1; i <= 3; ++i) ExpectSameFile(*loaded.FileByIndex(i), *written.FileByIndex(i));
    for (int i = 1; i <= 4; ++i) ExpectSameVisit(*loaded.StackByIndex(i), *written.StackByIndex(i));
    // The maxima are the largest identifiers read: 0x100 among files and 0xff among visits.
    EXPECT_EQ(loaded.MaxIDFile, 0x100u);
    EXPECT_EQ(loaded.MaxIDStack, 0xffu);
    // None of the files exists here.
    EXPECT_EQ(loaded.MissingCount, 3);
    EXPECT_EQ(loaded.FileByIndex(2)->Present, 0);
    EXPECT_TRUE(Traces.Has("Filer загружен 3 файлов 4 закладок"_w));
    EXPECT_TRUE(Recorder().Boxes.empty());

    // Saving what was loaded gives the same bytes again.
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(ReadFileBytes(Data("History.txt")), ReadFileBytes(YVE_TEST_DATA_DIR "/navigation/History.txt"));
    EXPECT_EQ(ReadFileBytes(Data("Stack.txt")), ReadFileBytes(YVE_TEST_DATA_DIR "/navigation/Stack.txt"));
}

namespace {

// Line({"1", "2"}) gives "|1|2|\r\n": a bar before and after every field, then CRLF.
std::string Line(const std::vector<std::string>& fields) {
    std::string s = "|";
    for (const auto& f : fields) s += f + "|";
    return s + "\r\n";
}

// A History record line with its fields in table order.
std::string HLine(const std::string& n, const std::string& id, const std::string& path = "/d/",
                  const std::string& name = "a.txt", const std::string& size = "10") {
    // The eleven fields follow the History head: number, identifier, path, name, size, four empty
    // time columns, Count "1" and IStack "0".
    return Line({n, id, path, name, size, "", "", "", "", "1", "0"});
}

// A Stack record line: number, identifier, file identifier, parent visit identifier; the
// other fields as a save writes them for a fresh visit, with overrides by field number.
std::string SLine(const std::string& n, const std::string& id, const std::string& file, const std::string& parent,
                  std::vector<std::pair<int, std::string>> overrides = {}) {
    // There are 31 fields, with the parent identifier at field 16. Overrides are numbered from 1,
    // so {16, "5"} replaces the parent.
    std::vector<std::string> f = {n,   id,  file, "",  "0", "1", "1", "1", "=", "0", "0", "800", "600", "1", "0", parent,
                                  "0", "0", "0",  "0", "0", "0", "0", "0", "",  "",  "",  "",    "1",   "0", "0"};
    // An override number below 1 or above 31 indexes outside f.
    for (const auto& [k, v] : overrides) f[static_cast<std::size_t>(k - 1)] = v;
    return Line(f);
}

// The second line only fills the place of the column heads, so its text is not read as a record.
const std::string kStackHead = "СТЕК ВХОДОВ (СЕССИЙ), ОТКРЫТЫХ YVERH РЕДАКТОРОМ\r\nheads\r\n"_w;

}  // namespace

TEST_F(FilerTables, ReadsByFieldPositionAndResolvesLinksByIdentifier) {
    // Identifiers are hexadecimal with or without 0x and in either case: "1f" and "1F" are 31,
    // "0x2A" is 42 and "b" is 11. History numbers the third record 5, and Stack numbers two
    // records 9 and 7 out of order.
    WriteTables(kHistoryHead + "\r\n" + HLine("1", "1f") + HLine("2", "0x2A") + HLine("5", "b"),
                kStackHead + SLine("1", "10", "1f", "0") + SLine("2", "1F", "2a", "10") +
                    SLine("3", "12", "b", "77") +   // its parent is not in the table
                    SLine("9", "13", "99", "1f") +  // its file is not in History
                    SLine("7", "14", "b", "0"));
    TFiler filer;
    filer.Load();
    ASSERT_EQ(filer.FileCount(), 3);
    EXPECT_EQ(filer.FileByIndex(1)->IDFile, 31u);  // "1f" is hexadecimal
    EXPECT_EQ(filer.FileByIndex(2)->IDFile, 42u);  // so are "0x2A" and "1F"
    // A record-number mismatch is traced and the record kept.
    EXPECT_TRUE(Traces.Has("Err Filer.Load(5 на место 3"_w));
    EXPECT_EQ(filer.FileByIndex(3)->IDFile, 11u);

    ASSERT_EQ(filer.StackCount(), 5);
    const TVFSStackRec* s = filer.StackByIndex(2);
    EXPECT_EQ(s->IDStack, 31u);
    EXPECT_EQ(s->IFile, 2);
    EXPECT_EQ(s->IParent, 1);
    // Parent 77 matches no visit, so no index is set, but the identifier read is kept.
    EXPECT_EQ(filer.StackByIndex(3)->IParent, 0);
    EXPECT_EQ(filer.StackByIndex(3)->Parent.IDStack, 0x77u);
    EXPECT_EQ(filer.StackByIndex(4)->IFile, 0);
    // Visit 4's file 99 is absent from History and gets index 0, yet its parent 1f still resolves
    // to visit 2.
    EXPECT_EQ(filer.StackByIndex(4)->IParent, 2);
    // Two shifted records: one box, the rest traced.
    EXPECT_EQ(Recorder().Texts(), std::vector<std::string>{"W:Err Filer.StackLoad(9 на место 4"_w});
    EXPECT_TRUE(Traces.Has("Err Filer.StackLoad(7 на место 5"_w));
    // Misnumbered records do not count as damage, so no copy of Stack.txt is set aside.
    EXPECT_FALSE(FileExistsForTest(Data("Stack.txt.bad")));
    // Visit identifiers 0x10, 0x1f, 0x12, 0x13 and 0x14 give a largest of 31.
    EXPECT_EQ(filer.MaxIDStack, 31u);
}

// Unreadable lines are dropped, giving 2 files. Lines with one bad field are kept with the error
// traced, giving 3. In every case one box names History.txt.bad, which holds the loaded bytes
// unchanged.
TEST_F(FilerTables, DamagedLinesAreReportedGoodRecordsKeptAndTheFileKeptAside) {
    struct TCase {
        const char* what;
        std::string badLine;  // a History line between two good ones
        int files;            // records loaded
        std::string trace;    // "" when only the line's own trace is expected
    };
    const TCase cases[] = {
        {"no bar", "1 1f /d/ a.txt\r\n", 2, ""},
        {"one bar", "| 1f /d/ a.txt\r\n", 2, ""},
        {"too few fields", "|2|1f|/d/|a.txt|10|\r\n", 2, ""},
        {"text outside the frame", "x" + HLine("2", "5"), 2, ""},
        {"blank number", HLine("2", "5", "/d/", "b.txt", "   "), 3, "Err StrToInt(Volume) <> IErr=1"},
        {"beyond 32 bits", Line({"2", "5", "/d/", "b", "1", "", "", "", "", "4294967296", "0"}), 3,
         "Err StrToInt(Counter) <4294967296> IErr=10"},
        {"not hexadecimal", HLine("2", "1g"), 3, "Err StrToHex(IDFile) <1g> IErr=2"},
        {"bad clock", Line({"2", "5", "/d/", "b", "1", "", "6.13.01 00:00:00.0", "", "", "1", "0"}), 3,
         "Err StrToTime(TimeEnter) <6.13.01 00:00:00.0>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string history = kHistoryHead + HLine("1", "1") + c.badLine + HLine("3", "3");
        WriteTables(history, kStackHead);
        // The copy, boxes and traces from the previous case are cleared, so each check sees only
        // this case.
        RemoveFile(Data("History.txt.bad"));
        Recorder().Clear();
        Traces.Lines.clear();
        TFiler filer;
        filer.Load();
        EXPECT_EQ(filer.FileCount(), c.files);
        // The good record after the bad line is always loaded, and it is the last one.
        EXPECT_EQ(filer.FileByIndex(filer.FileCount())->IDFile, 3u);
        if (!c.trace.empty()) {
            EXPECT_TRUE(Traces.Has(c.trace));
        }
        ASSERT_EQ(Recorder().Boxes.size(), 1u);
        EXPECT_NE(Recorder().Boxes[0].Text.find("History.txt.bad"), std::string::npos);
        EXPECT_EQ(ReadFileBytes(Data("History.txt.bad")), history);
        // The next save writes the good records; the damaged file stays beside them.
        ASSERT_TRUE(filer.Save());
        EXPECT_EQ(ReadFileBytes(Data("History.txt.bad")), history);
    }
}

TEST_F(FilerTables, EmptyOrHeadOnlyTablesLoadNothingWithoutComplaint) {
    // The inputs are an empty file, a lone title line, the full head, and the head with blank
    // lines. None of them counts as damage.
    for (const std::string& text : {std::string(), std::string("title\r\n"), kHistoryHead, kHistoryHead + "\r\n\r\n"}) {
        WriteFileBytes(Data("History.txt"), text);
        WriteFileBytes(Data("Stack.txt"), text);
        Recorder().Clear();
        TFiler filer;
        filer.Load();
        EXPECT_EQ(filer.FileCount(), 0);
        EXPECT_EQ(filer.StackCount(), 0);
        EXPECT_TRUE(Recorder().Boxes.empty());
    }
}

TEST_F(FilerTables, ValuesThatOutgrowTheirColumnsComeBackWhole) {
    TFiler written;
    // The path of about 1000 characters and the bar inside the name test the reader against text
    // that does not fit or that looks like a field border.
    TVFSFileRec* f = AddFile(written, 1, "/" + std::string(998, 'p') + "/", "a|b.txt");  // "|" in a name
    f->TimeOnAir = 1034 * kTenthsPerDay + 1;  // beyond the column's 999 days: cut to its last digits
    f->Count = 1234567;
    f->IStack = 1;
    TVFSStackRec* s = AddVisit(written, 1, 1);
    // Extreme position values, plus a count above the signed 32-bit range, must come back
    // unchanged.
    s->LastPos = {2000000000, -2000000000, 123456, 0, {-1234567, 7654321}, {99999999, 1}};
    s->CountEnter = 4000000000u;
    s->TimeOnAir = f->TimeOnAir;
    ASSERT_TRUE(written.Save());
    const std::string history = ReadFileBytes(Data("History.txt"));
    // The on-air column writes its last digits after a star, yet ExpectSameFile below still
    // expects the full TimeOnAir.
    EXPECT_NE(history.find("|*34 00:00:00.1|"), std::string::npos);

    TFiler loaded;
    loaded.Load();
    ASSERT_EQ(loaded.FileCount(), 1);
    ExpectSameFile(*loaded.FileByIndex(1), *f);
    ASSERT_EQ(loaded.StackCount(), 1);
    ExpectSameVisit(*loaded.StackByIndex(1), *s);
    EXPECT_TRUE(Recorder().Boxes.empty());
}

// The clock text gives only the last digit of the year. The year read is the latest one ending in
// that digit, no later than now, in which the date exists. For "6.02.29" from 2026, 2026 has no 29
// February, so 2016 is taken.
TEST_F(FilerTables, ClockTextsReadBackInTheLatestFittingYear) {
    struct TCase {
        TDateTime now;
        const char* text;
        TRegTime expected;
    };
    const TCase cases[] = {
        {{2030, 1, 1, 0, 0, 0, 0}, "9.12.31 23:59:59.9", At(2029, 12, 31, 23, 59, 59, 9)},
        {{2026, 12, 12, 0, 0, 0, 0}, "4.02.29 10:00:00.0", At(2024, 2, 29, 10, 0, 0, 0)},
        {{2026, 12, 12, 0, 0, 0, 0}, "6.02.29 10:00:00.0", At(2016, 2, 29, 10, 0, 0, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        TManualTime now(c.now);
        TScopedTimeSource scope(now);
        WriteTables(kHistoryHead + Line({"1", "1", "/d/", "a", "1", "", c.text, "", "", "1", "0"}), kStackHead);
        TFiler filer;
        filer.Load();
        ASSERT_EQ(filer.FileCount(), 1);
        EXPECT_EQ(filer.FileByIndex(1)->TimeEnter, c.expected);
    }
}

TEST_F(FilerTables, LoopsOfParentLinksAreCutSoEscEnds) {
    // Visit 1 is its own parent, and visits 2, 4 and 3 form a ring. Visit 5 hangs off the ring
    // through 4.
    const std::string stack = kStackHead + SLine("1", "1", "1", "1") +  // its own parent
                              SLine("2", "2", "1", "4") + SLine("3", "3", "1", "2") + SLine("4", "4", "1", "3") +
                              SLine("5", "5", "1", "4");  // hangs below the loop
    WriteTables(kHistoryHead + HLine("1", "1"), stack);
    TFiler filer;
    filer.Load();
    ASSERT_EQ(filer.StackCount(), 5);
    // From every visit the way up ends, and at most the whole list long.
    for (int start = 1; start <= 5; ++start) {
        int i = start, steps = 0;
        while (i && steps <= 5) i = filer.StackByIndex(i)->IParent, ++steps;
        EXPECT_EQ(i, 0) << start;
    }
    EXPECT_EQ(filer.StackByIndex(1)->Parent.IDStack, 0u);
    // Visit 5 keeps its parent, so the cut falls inside the ring, not below it.
    EXPECT_EQ(filer.StackByIndex(5)->IParent, 4);
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    EXPECT_NE(Recorder().Boxes[0].Text.find("Stack.txt.bad"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Data("Stack.txt.bad")), stack);
    // Only the table that held the loop is set aside.
    EXPECT_FALSE(FileExistsForTest(Data("History.txt.bad")));
}

TEST_F(FilerTables, ExistingFilesStayPresent) {
    WriteFileBytes(Dir.File("here.txt"), "x");
    WriteTables(kHistoryHead + HLine("1", "1", Dir.Path() + "/", "here.txt") + HLine("2", "2", Dir.Path() + "/", "gone"),
                kStackHead);
    TFiler filer;
    filer.Load();
    // Present and MissingCount reflect whether each path exists on disk when Load runs.
    EXPECT_EQ(filer.FileByIndex(1)->Present, 1);
    EXPECT_EQ(filer.FileByIndex(2)->Present, 0);
    EXPECT_EQ(filer.MissingCount, 1);
}

TEST_F(FilerTables, ADataDirectoryThatCannotBeWrittenIsToldOnceWhenQuiet) {
    WriteFileBytes(Dir.File("plain"), "x");
    // MainDir lies under a regular file, so neither table can be written.
    Saver.MainDir = Dir.File("plain") + "/";  // a file where a directory should be
    TFiler filer;
    BuildRegistry(filer);
    // With the flag, only the first failure shows a box. The call without it shows another.
    EXPECT_FALSE(filer.Save(true));
    EXPECT_FALSE(filer.Save(true));
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    EXPECT_EQ(Recorder().Boxes[0].Text, "W:Не удалось записать History.txt, Stack.txt в каталог "_w + Saver.MainDir +
                                            ": прежние таблицы остались как были"_w);
    EXPECT_FALSE(filer.Save());  // at close the user is told again
    EXPECT_EQ(Recorder().Boxes.size(), 2u);
}

namespace {

class TPosHost final : public TFilerHost {
public:
    TLastPos CurrentPos() const override { return Pos; }
    TPoint ClipSize() const override { return {800, 600}; }
    void SetCaption(const std::string&) override {}
    TLastPos Pos;
};

}  // namespace

TEST_F(FilerTables, AChangedRegistryIsSavedEveryFewSecondsAsIfTheFileWereLeftNow) {
    TPosHost host;
    host.Pos = {40, 3, 2, 0, {0, 0}, {800, 600}};
    TFiler filer(&host);
    BuildRegistry(filer);
    // Visit 2 is made current, with the host caret at its stored position, so the first save
    // leaves nothing changed.
    filer.ICFile = 1;
    filer.ICStack = 2;
    ASSERT_TRUE(filer.Save());
    EXPECT_FALSE(filer.SaveWhenChanged());  // nothing changed

    host.Pos.IStr = 77;  // the caret moved
    Time.Advance(1000);
    // One second after the caret moved is too soon. Three seconds is enough, and once saved there
    // is nothing new until the next change.
    EXPECT_FALSE(filer.SaveWhenChanged());  // too soon
    Time.Advance(2000);
    EXPECT_TRUE(filer.SaveWhenChanged());
    EXPECT_FALSE(filer.SaveWhenChanged());
    // The registry in memory is as it was.
    EXPECT_EQ(filer.StackByIndex(2)->LastPos.IStr, 40);
    EXPECT_EQ(filer.StackByIndex(2)->TimeEsc, At(2026, 12, 11, 9, 20, 30, 0));

    // A start after a kill resumes that visit where the caret was.
    TFiler next;
    next.Load();
    next.SelectLatest();
    EXPECT_EQ(next.ICStack, 2);
    EXPECT_EQ(next.LastPos().IStr, 77);
    // 10:00:00 plus the 3000 advanced gives 10:00:03, the time of the save.
    EXPECT_EQ(next.StackByIndex(2)->TimeEsc, At(2026, 12, 12, 10, 0, 3, 0));
    EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(FilerTables, TheVisitListingShowsTheFilesMostRecentlyLeftFirstWithTheirLinks) {
    TFiler filer;
    BuildRegistry(filer);
    filer.FileByIndex(1)->Present = 0;
    ASSERT_TRUE(filer.WriteVisitListing(Data("history.dir")));
    const std::string text = ReadFileBytes(Data("history.dir"));
    std::vector<std::string> lines;
    // Lines are split at each CRLF. Text after the last CRLF is not collected.
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 6u);
    // Offsets are in bytes, so the Cyrillic text before column 58 counts at its encoded width.
    for (const auto& l : lines) EXPECT_EQ(l.compare(58, 6, "!----!"), 0) << l;
    // Left at 9:20, at 9:18, never.
    EXPECT_EQ(lines[3], "11.12.2026 09:20     7   1 02:03:04 нет micros.dir        !----!/home/user/micros.dir"_w);
    EXPECT_EQ(lines[4].substr(64), "/home/user/Документы/Письмо.txt"_w);
    EXPECT_EQ(lines[4].substr(0, 40), "11.12.2026 09:18     1   0 00:01:59     "_w);
    EXPECT_EQ(lines[5].substr(64), "/var/log/big.log");
}
