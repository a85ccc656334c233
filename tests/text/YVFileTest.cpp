/*
 * Checks the file helpers. OpenMap maps a file into a TMapRec for reading ('R'), for writing an
 * existing file ('W') or for a newly created file ('N'), and fills ErrCode and ErrText on failure.
 * FlushMap and CloseMap finish the mapping. Text files are opened with OpenText. Small helpers
 * delete, rename and add a slash to names. Tests that create files use plain relative names inside
 * the fixture's TWorkDirTest base.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "text/YVFile.h"

using namespace yve;
using test::ReadFileBytes;
using test::WriteFileBytes;

namespace {
class YVFile : public test::TWorkDirTest {};
}  // namespace

TEST_F(YVFile, MapsAFileForReadingWithoutCopying) {
    // A Russian name: the program says it in Windows-1251, the disk holds UTF-8.
    WriteFileBytes("Текст.txt", "line 1\r\nline 2");
    TMapRec rec;
    // The name is passed in its _w form, while the file was written under its UTF-8 name. The open
    // succeeds only if the two names reach the same file.
    ASSERT_TRUE(OpenMap("Текст.txt"_w, 'R', rec)) << rec.ErrText;
    EXPECT_EQ(rec.ErrCode, 0);
    EXPECT_NE(rec.MapHandle, 0);
    ASSERT_EQ(rec.Size, 14);
    EXPECT_EQ(std::string(rec.View, std::size_t(rec.Size)), "line 1\r\nline 2");
    CloseMap(rec);
    // Closing empties the view and sets the file handle to -1. That is why a second CloseMap finds
    // nothing to do.
    EXPECT_EQ(rec.View, nullptr);
    EXPECT_EQ(rec.FileHandle, -1);
    CloseMap(rec);  // closing twice is harmless
}

TEST_F(YVFile, OpenFailuresGiveTheirCodeAndText) {
    WriteFileBytes("empty", "");
    std::filesystem::create_directory("dir");
    // A FIFO would block a plain read-only open until a writer appeared.
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);  // must not block the open
    struct Case {
        std::string name;
        char mode;
        std::int64_t size;
        int code;
        std::string text;
    };
    // Code 1 means the file could not be opened, and its text names the file. Code 2 means the
    // file opened but could not be mapped, which happens here whenever the size to map is 0. An
    // unknown mode such as 'X' is an open failure.
    const Case cases[] = {
        {"missing", 'R', 0, 1, "Ошибка open file missing"_w},
        {"dir", 'R', 0, 1, "Ошибка open file dir"_w},
        {"fifo", 'R', 0, 1, "Ошибка open file fifo"_w},
        {"missing", 'W', 10, 1, "Ошибка open file missing"_w},
        {"empty", 'X', 0, 1, "Ошибка open file empty"_w},
        {"empty", 'R', 0, 2, "can't create file mapping"},
        {"empty", 'W', 0, 2, "can't create file mapping"},
        {"new", 'N', 0, 2, "can't create file mapping"},
    };
    for (const auto& c : cases) {
        TMapRec rec;
        rec.Size = c.size;
        EXPECT_FALSE(OpenMap(c.name, c.mode, rec)) << c.name << ' ' << c.mode;
        EXPECT_EQ(rec.ErrCode, c.code) << c.name << ' ' << c.mode;
        EXPECT_EQ(rec.ErrText, c.text) << c.name << ' ' << c.mode;
        // Whatever the failure, the record is left with no view and no open file, so CloseMap
        // afterwards has nothing to release.
        EXPECT_EQ(rec.View, nullptr);
        EXPECT_EQ(rec.FileHandle, -1);
        CloseMap(rec);
    }
}

TEST_F(YVFile, WritableMappingsReachTheFile) {
    TMapRec rec;
    rec.Size = 5;
    // 'N' creates the file at rec.Size bytes, so the 5 bytes copied in fit exactly.
    ASSERT_TRUE(OpenMap("out", 'N', rec)) << rec.ErrText;
    std::memcpy(rec.View, "hello", 5);
    EXPECT_TRUE(FlushMap(rec));
    CloseMap(rec);
    EXPECT_EQ(ReadFileBytes("out"), "hello");

    rec.Size = 8;  // the file grows to the mapped size
    ASSERT_TRUE(OpenMap("out", 'W', rec)) << rec.ErrText;
    std::memcpy(rec.View + 5, "!!!", 3);
    CloseMap(rec);
    EXPECT_EQ(ReadFileBytes("out"), "hello!!!");

    rec.Size = 0;  // size 0: the file as it is
    ASSERT_TRUE(OpenMap("out", 'W', rec));
    EXPECT_EQ(rec.Size, 8);
    rec.View[0] = 'H';
    CloseMap(rec);
    EXPECT_EQ(ReadFileBytes("out"), "Hello!!!");

    rec.Size = 2;  // created anew: the old content is gone
    ASSERT_TRUE(OpenMap("out", 'N', rec));
    CloseMap(rec);
    EXPECT_EQ(ReadFileBytes("out"), std::string(2, '\0'));
}

TEST_F(YVFile, TextFilesAndTheirNames) {
    TTextFile f;
    // A file that was never bound has an empty name.
    EXPECT_EQ(TextFileName(f), "");
    // Mode 2 records the name without touching the disk, so no file appears.
    EXPECT_TRUE(OpenText(f, 2, "bound"));  // only binds
    EXPECT_EQ(TextFileName(f), "bound");
    EXPECT_FALSE(PathExists("bound"));
    // Mode 1 creates the file for writing, and mode 0 opens it for reading; opening a missing file
    // for reading fails.
    ASSERT_TRUE(OpenText(f, 1, "t.txt"));
    f.WriteLn("x");
    EXPECT_EQ(TextFileName(f), "t.txt");
    ASSERT_TRUE(f.Close());
    ASSERT_TRUE(OpenText(f, 0, "t.txt"));
    std::string line;
    EXPECT_TRUE(f.ReadLn(line));
    EXPECT_EQ(line, "x");
    EXPECT_FALSE(OpenText(f, 0, "missing.txt"));
}

TEST_F(YVFile, DeletingAndRenaming) {
    WriteFileBytes("a", "12");
    WriteFileBytes("b", "123");
    WriteFileBytes("c", "");
    std::filesystem::create_directory("d");
    // Files of 0 and 2 bytes are deleted, and the 3-byte file is kept. The directory and the
    // missing name are passed over without error.
    for (const char* n : {"a", "b", "c", "d", "missing"}) DeleteIfTiny(n);
    EXPECT_FALSE(PathExists("a"));
    EXPECT_TRUE(PathExists("b"));
    EXPECT_FALSE(PathExists("c"));
    EXPECT_TRUE(PathExists("d"));

    DeleteIfExists("b");
    DeleteIfExists("d");  // directories are not files
    EXPECT_FALSE(PathExists("b"));
    EXPECT_TRUE(PathExists("d"));

    WriteFileBytes("old", "new content");
    WriteFileBytes("target", "old content");
    // Renaming replaces an existing target, and the old name is gone afterwards.
    EXPECT_TRUE(RenameOver("old", "target"));
    EXPECT_EQ(ReadFileBytes("target"), "new content");
    EXPECT_FALSE(PathExists("old"));
    EXPECT_FALSE(RenameOver("old", "target"));  // no old file: nothing happens
    EXPECT_EQ(ReadFileBytes("target"), "new content");
}

TEST_F(YVFile, DeleteIfExistsUsesTheWholeName) {
    // A long name must never be cut to another file's name.
    const std::string longName = std::string(79, 'n') + ".txt";
    WriteFileBytes(std::string(79, 'n'), "keep");
    DeleteIfExists(longName);
    EXPECT_TRUE(PathExists(std::string(79, 'n')));
    WriteFileBytes(longName, "x");
    DeleteIfExists(longName);
    EXPECT_FALSE(PathExists(longName));
}

TEST(YVFileNames, AddSlash) {
    // An empty name stays empty, and a slash is added only when the name does not already end in
    // one.
    EXPECT_EQ(AddSlash(""), "");
    EXPECT_EQ(AddSlash("/"), "/");
    EXPECT_EQ(AddSlash("/txt"), "/txt/");
    EXPECT_EQ(AddSlash("/txt/"), "/txt/");
}
