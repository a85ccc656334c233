/*
 * Tests the file layer: path expansion and splitting, free disk space, directory search by
 * attribute mask, the two-way mapping between on-disk name bytes and their internal spelling, and
 * DOS date-time packing. The work-directory fixture runs each test in a directory of its own, so
 * relative names such as "f.txt" land there. WinName and SysName must be exact inverses, and
 * search results, existence checks and the current directory must all use the spelling WinName
 * gives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "platform/AnsiText.h"
#include "platform/DirSearch.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

using namespace yve;
using test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {
class Files : public test::TWorkDirTest {};

// Name -> attributes of everything a search reports.
std::map<std::string, int> Search(const std::string& mask, int attr) {
    std::map<std::string, int> found;
    TSearchRec sr;
    for (int rc = FindFirst(mask, attr, sr); rc == 0; rc = FindNext(sr)) found[sr.Name] = sr.Attr;
    FindClose(sr);
    return found;
}
}  // namespace

TEST_F(Files, ExpandFileName) {
    const std::string cwd = GetCurrentDir();
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"a.txt", cwd + "/a.txt"},
        {"./sub/../b/", cwd + "/b/"},
        {"/x/./y//z/../micros.dir", "/x/y/micros.dir"},
        {"//x", "/x"},
        {"/..", "/"},
        {"/", "/"},
        {"", ""},
        {"Папка/ф.txt"_w, cwd + "/" + "Папка/ф.txt"_w},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandFileName(c.in), c.out) << c.in;

    // A symbolic link is kept as named, not resolved.
    fs::create_directory("real");
    fs::create_directory_symlink("real", "link");
    EXPECT_EQ(ExpandFileName("link/f"), cwd + "/link/f");

    // The path part keeps its trailing slash, and a path ending in a slash has an empty name.
    EXPECT_EQ(ExtractFilePath("/a/b.txt"), "/a/");
    EXPECT_EQ(ExtractFileName("/a/b.txt"), "b.txt");
    EXPECT_EQ(ExtractFilePath("b.txt"), "");
    EXPECT_EQ(ExtractFileName("/a/"), "");
}

TEST_F(Files, DiskFree) {
    EXPECT_GE(DiskFree(GetCurrentDir()), 0);
    // A missing directory or an empty path gives -1 instead of a size.
    EXPECT_EQ(DiskFree(GetCurrentDir() + "/missing"), -1);
    EXPECT_EQ(DiskFree(""), -1);
}

TEST_F(Files, SearchReportsEntriesByTheAttributeMask) {
    fs::create_directory("sub");
    WriteFileBytes("f.txt", "abc");
    WriteFileBytes("noext", "");
    // With only faArchive, files are listed, the one without an extension included, while "sub"
    // and the dot entries are not.
    EXPECT_EQ(Search("*.*", faArchive),
              (std::map<std::string, int>{{"f.txt", faArchive}, {"noext", faArchive}}));
    const auto all = Search(GetCurrentDir() + "/*.*", faArchive | faDirectory);
    // The five entries are ".", "..", "sub", "f.txt" and "noext".
    EXPECT_EQ(all.size(), 5u);
    EXPECT_EQ(all.at(".."), faDirectory);
    EXPECT_EQ(all.at("sub"), faDirectory);
    EXPECT_EQ(Search("*.txt", faAnyFile).size(), 1u);

    TSearchRec sr;
    // A name with no wildcard finds just that file; its size is the three bytes of "abc".
    ASSERT_EQ(FindFirst("f.txt", faAnyFile, sr), 0);
    EXPECT_EQ(sr.Size, 3);
    EXPECT_EQ(FindNext(sr), kNoMoreFiles);
    EXPECT_NE(FindFirst("missing/*.*", faAnyFile, sr), 0);

    // The root directory has no "." or "..".
    const auto root = Search("/*.*", faAnyFile);
    EXPECT_EQ(root.count("."), 0u);
    EXPECT_EQ(root.count(".."), 0u);
    EXPECT_EQ(root.count("tmp"), 1u);
}

TEST(FileNames, EveryNameOnDiskHasOneSpellingInsideThatLeadsBackToItsBytes) {
    struct Case {
        std::string sys, win;
    };
    const Case cases[] = {
        {"Привет.txt", "Привет.txt"_w},
        {"plain name.txt", "plain name.txt"},
        {"中文.txt", "\\u4E2D\\u6587.txt"},
        {"Ελλάδα", "\\u0395\\u03BB\\u03BB\\u03AC\\u03B4\\u03B1"},
        {"\xF0\x9F\x98\x80.txt", "\\U0001F600.txt"},
        {"\xCF\xF0\xE8.txt", "\\xCF\\xF0\\xE8.txt"},  // an old archive's bytes, not UTF-8
        {"\xC3", "\\xC3"},                              // a cut-off sequence
        {"\xC2\x98", "\\u0098"},                        // the one hole in Windows-1251
        {"tab\tline\nend\x7F", "tab\\x09line\\x0Aend\\x7F"},
        {"say \"hi\" *?|", "say \\x22hi\\x22 \\x2A\\x3F\\x7C"},
        {"  both ends ", "\\x20\\x20both ends\\x20"},
        {" ", "\\x20"},
        {"back\\slash", "back\\\\slash"},
        {"\\u4E2D", "\\\\u4E2D"},  // a name that looks like an escape
        {"/usr/ a/b /Ελ/", "/usr/\\x20a/b\\x20/\\u0395\\u03BB/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WinName(c.sys), c.win) << c.sys;
        EXPECT_EQ(SysName(c.win), c.sys) << c.win;
    }

    // Spellings typed by hand: lower-case digits are read too; a backslash that starts no
    // escape, and an escape that would make "/" or a zero byte, stand for themselves.
    const Case typed[] = {
        {"\xE4\xB8\xAD", "\\u4e2d"},   {"C:\\dir\\file", "C:\\dir\\file"}, {"a\\x2Fb", "a\\x2Fb"},
        {"a\\x00", "a\\x00"},          {"\\uD800", "\\uD800"},             {"\\U00110000", "\\U00110000"},
        {"end\\", "end\\"},            {"\\x4", "\\x4"},
    };
    // Lower-case hex is read; a backslash that starts no escape, a one-digit \x, a surrogate, a
    // code past the Unicode range, and escapes that would make "/" or a zero byte all stay as
    // typed.
    for (const auto& c : typed) EXPECT_EQ(SysName(c.win), c.sys) << c.win;

    // Any bytes at all: the spelling leads back to them and holds nothing a link or a
    // listing line cannot carry.
    std::mt19937 rng(20261212);
    const char pool[] = {'a', ' ', '\\', 'x', 'u', '4', 'E', '"', '|', '\t', '\x7F', '\xC3', '\xA9',
                         '\xE4', '\xB8', '\xAD', '\xF0', '\x9F', '\x98', '\x80', '\xCF', '\xD0', '\xB0', '\xFF'};
    for (int n = 0; n < 20000; ++n) {
        std::string sys(std::size_t(rng() % 12 + 1), ' ');
        for (char& c : sys) c = rng() % 4 == 0 ? char(rng() % 255 + 1) : pool[rng() % sizeof pool];
        // "/" separates path components, so it cannot occur inside one name.
        for (char& c : sys) if (c == '/') c = 'a';
        const std::string win = WinName(sys);
        ASSERT_EQ(SysName(win), sys) << win;
        ASSERT_NE(win.front(), ' ') << win;
        ASSERT_NE(win.back(), ' ') << win;
        for (const char c : win) ASSERT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && c != '"') << win;
    }
}

TEST_F(Files, NamesOnDiskComeBackInTheirSpellingAndStillOpen) {
    const std::string names[] = {"Привет.txt", "中文.txt", "日本.txt", "\xCF\xF0\xE8.txt", "a\x01z", " x "};
    // Each file holds its own name's bytes, so its size must equal the name's length.
    for (const auto& n : names) WriteFileBytes(n, n);
    const auto found = Search("*.*", faArchive);
    ASSERT_EQ(found.size(), std::size(names));
    for (const auto& n : names) {
        const std::string win = WinName(n);
        EXPECT_EQ(found.count(win), 1u) << win;
        EXPECT_TRUE(FileExists(win)) << win;
        EXPECT_EQ(FileSize(win), std::int64_t(n.size())) << win;
    }
    // The current directory comes back in its spelling and can be entered again.
    fs::create_directory("Ελλάδα");
    // Entering the directory by its escaped spelling must work, and the current directory must
    // come back in that same spelling.
    ASSERT_TRUE(SetCurrentDir("\\u0395\\u03BB\\u03BB\\u03AC\\u03B4\\u03B1"));
    const std::string cwd = GetCurrentDir();
    EXPECT_EQ(ExtractFileName(cwd), "\\u0395\\u03BB\\u03BB\\u03AC\\u03B4\\u03B1");
    EXPECT_TRUE(SetCurrentDir(cwd));
    EXPECT_TRUE(DirectoryExists(cwd));
}

TEST(DosDateTime, PacksLocalTimeAndHoldsItsLimits) {
    struct Case {
        std::time_t t;
        TDateTimeFields f;
    };
    std::tm tm{};
    tm.tm_year = 2004 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_sec = 31;
    // A tm_isdst of -1 lets mktime decide daylight saving, so the case stays local time.
    tm.tm_isdst = -1;
    const Case cases[] = {
        {std::mktime(&tm), {2004, 3, 7, 9, 5, 30}},  // seconds in steps of two
        {0, {1980, 1, 1, 0, 0, 0}},                  // before 1980
        {std::time_t(1) << 40, {2107, 12, 31, 23, 59, 58}},
    };
    for (const auto& c : cases) {
        const TDateTimeFields f = UnpackDosDateTime(DosDateTime(c.t));
        EXPECT_EQ(std::tie(f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second),
                  std::tie(c.f.Year, c.f.Month, c.f.Day, c.f.Hour, c.f.Minute, c.f.Second))
            << c.t;
    }
}
