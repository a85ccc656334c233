#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "config/USaver.h"
#include "navigation/UDir.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "support/TestSupport.h"
#include "text/YVFile.h"
#include "util/StrUtil.h"

using namespace yve;
using test::ReadFileBytes;
using test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kFreeBytes = 123456789012;
std::int64_t FixedFree(const std::string&) { return kFreeBytes; }

// Seconds since the epoch of a UTC calendar moment.
std::time_t Utc(int y, int mo, int d, int h, int mi) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    return ::timegm(&tm);
}

void SetTime(const std::string& path, std::time_t t) {
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2)
        lines.push_back(bytes.substr(start, p - start));
    EXPECT_EQ(start, bytes.size()) << "every line ends in CR LF";
    return lines;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
    return s;
}

// Listings in a directory of fixed path length under /tmp, local time read as UTC, and
// a fixed free space, so that a listing can be compared byte for byte.
class UDir : public test::TWorkDirTest {
protected:
    void SetUp() override {
        TWorkDirTest::SetUp();
        char tmpl[] = "/tmp/yve-golden-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        Listed = root_ + "/dir/";
        fs::create_directory(Listed);
        const char* tz = std::getenv("TZ");
        oldTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        oldFree_ = SetDiskFreeFn(FixedFree);
    }
    void TearDown() override {
        SetDiskFreeFn(oldFree_);
        if (oldTz_) ::setenv("TZ", oldTz_->c_str(), 1); else ::unsetenv("TZ");
        ::tzset();
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
        TWorkDirTest::TearDown();
    }

    // The fixture: names with and without extensions, two dots, a leading dot, both
    // letter cases, a blank, a Russian name, a sub-directory; fixed sizes and times.
    void MakeFixture() {
        const std::pair<const char*, int> files[] = {
            {"README", 1234}, {"notes.txt", 10}, {"archive.tar.gz", 2048}, {".profile", 57},
            {"B.TXT", 3},     {"a.txt", 0},      {"Русский.txt", 42},      {"two words.txt", 99999},
        };
        int minute = 0;
        for (const auto& [name, size] : files) {
            WriteFileBytes(Listed + name, std::string(std::size_t(size), 'x'));
            SetTime(Listed + name, Utc(2004, 3, 7, 9, minute += 5));
        }
        fs::create_directory(Listed + "sub");
        SetTime(Listed + "sub", Utc(1999, 12, 31, 23, 59));
        SetTime(Listed, Utc(2010, 1, 2, 10, 0));
        SetTime(root_, Utc(2021, 11, 30, 0, 1));
    }

    std::string Listing() const { return ReadFileBytes(Listed + "micros.dir"); }
    // The listing with the random part of the fixture's path made fixed.
    std::string Normalised() const { return Replace(Listing(), root_, "/tmp/yve-golden-XXXXXX"); }

    std::string Listed;  // the listed directory, with its trailing "/"

private:
    std::string root_;
    std::optional<std::string> oldTz_;
    TDiskFreeFn oldFree_ = nullptr;
};

}  // namespace

TEST_F(UDir, ListingMatchesTheGoldenFileAndItsLinksOpen) {
    MakeFixture();
    ASSERT_TRUE(CreateMicrosDir(Listed + "micros.dir"));
    // YVE_WRITE_GOLDEN=file writes the listing made here, to renew the golden file.
    if (const char* out = std::getenv("YVE_WRITE_GOLDEN")) WriteFileBytes(out, Normalised());
    const std::string golden = ReadFileBytes(YVE_TEST_DATA_DIR "/navigation/golden-micros.dir");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Normalised(), golden);

    for (const auto& line : SplitLines(Listing())) {
        ASSERT_TRUE(IsGeneratedLine(line)) << line;
        EXPECT_EQ(line.substr(58, 6), "!----!") << line;
        const std::string link = line.substr(64);
        if (link.empty()) continue;
        if (ExtractFileName(link) == "micros.dir")
            EXPECT_TRUE(DirectoryExists(ExtractFilePath(link))) << link;
        else
            EXPECT_TRUE(FileExists(link)) << link;  // the Russian name too
    }
    EXPECT_NE(Listing().find(Listed + "Русский.txt"_w), std::string::npos);
    EXPECT_EQ(GetCurrentDir(), Dir.Path());
    EXPECT_TRUE(test::Recorder().Boxes.empty());
}

TEST_F(UDir, RegeneratingKeepsUserLinesAndStrippingLeavesOnlyThem) {
    MakeFixture();
    const std::string longLine(200, 'u');
    // The marker's dashes in columns 60 to 63 make a line generated; a line too short
    // for all four is the user's.
    const std::string generated = std::string(59, 'g') + "----", user = std::string(59, 'n') + "---";
    WriteFileBytes(Listed + "micros.dir",
                   "my notes\r\n\r\n" + longLine + "\n" + generated + "\r\n" + user + "\r\n");
    ASSERT_TRUE(CreateMicrosDir(Listed + "MICROS.DIR"));
    ASSERT_TRUE(CreateMicrosDir(Listed + "micros.dir"));  // a second time: nothing piles up
    const auto lines = SplitLines(Listing());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "my notes");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], longLine.substr(0, 128));
    EXPECT_EQ(lines[3], user);
    EXPECT_EQ(lines[4], std::string(58, ':') + "!----!");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), lines[4]), 1);
    // The fixture's 11 entries and the listing itself, ruler, header, summary.
    EXPECT_EQ(lines.size(), 4u + 12 + 3);

    ClearMicrosDir(Listed + "micros.dir");
    EXPECT_EQ(Listing(), "my notes\r\n\r\n" + longLine.substr(0, 128) + "\r\n" + user + "\r\n");
    EXPECT_EQ(GetCurrentDir(), Dir.Path());
}

TEST_F(UDir, StrippingAListingOfGeneratedLinesOnlyDeletesIt) {
    MakeFixture();
    ASSERT_TRUE(CreateMicrosDir(Listed + "micros.dir"));
    ClearMicrosDir(Listed + "micros.dir");
    EXPECT_FALSE(PathExists(Listed + "micros.dir"));
    EXPECT_FALSE(PathExists(Listed + "micros.tmp"));
    ClearMicrosDir(Listed + "micros.dir");  // nothing there: nothing happens
    EXPECT_FALSE(PathExists(Listed + "micros.dir"));
}

TEST_F(UDir, OtherNamesAndUnreachableDirectoriesAreLeftAlone) {
    EXPECT_FALSE(CreateMicrosDir(Listed + "notes.txt"));
    EXPECT_FALSE(CreateMicrosDir(Listed + "missing/micros.dir"));
    EXPECT_FALSE(PathExists(Listed + "micros.dir"));
    EXPECT_FALSE(PathExists(Listed + "missing"));
    WriteFileBytes(Listed + "notes.txt", std::string(70, '-') + "\r\n");
    ClearMicrosDir(Listed + "notes.txt");
    EXPECT_EQ(ReadFileBytes(Listed + "notes.txt"), std::string(70, '-') + "\r\n");
    EXPECT_EQ(GetCurrentDir(), Dir.Path());
    EXPECT_TRUE(test::Recorder().Boxes.empty());
}

TEST_F(UDir, ARelativeOrEmptyNameListsTheCurrentDirectory) {
    fs::current_path(Listed);
    WriteFileBytes("f.txt", "x");
    ASSERT_TRUE(CreateMicrosDir("micros.dir"));
    EXPECT_NE(ReadFileBytes("micros.dir").find("!----!" + Listed + "f.txt\r\n"), std::string::npos);
    ClearMicrosDir("micros.dir");
    EXPECT_FALSE(PathExists("micros.dir"));
    ASSERT_TRUE(CreateMicrosDir(""));
    EXPECT_TRUE(PathExists("micros.dir"));
    EXPECT_EQ(GetCurrentDir() + "/", Listed);
}

TEST_F(UDir, AListingThatCannotBeWrittenLeavesTheOldOneAndWarns) {
    const std::string old = "old listing\r\n";
    WriteFileBytes(Listed + "micros.dir", old);
    // micros.tmp cannot be created: a directory stands in its way (this holds for root as well).
    fs::create_directory(Listed + "micros.tmp");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CreateMicrosDir(Listed + "micros.dir"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ReadFileBytes(Listed + "micros.dir"), old);
    EXPECT_EQ(GetCurrentDir(), Dir.Path());
    ASSERT_EQ(test::Recorder().Boxes.size(), 1u);
    EXPECT_NE(test::Recorder().Boxes[0].Text.find(Listed + "micros.tmp"), std::string::npos);
    fs::remove(Listed + "micros.tmp");

    if (::geteuid() != 0) {  // a read-only directory does not stop root
        test::Recorder().Clear();
        fs::permissions(Listed, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(CreateMicrosDir(Listed + "micros.dir"));
        EXPECT_EQ(ReadFileBytes(Listed + "micros.dir"), old);
        ASSERT_EQ(test::Recorder().Boxes.size(), 1u);
        EXPECT_NE(test::Recorder().Boxes[0].Text.find("micros.tmp"), std::string::npos);
    }
}

TEST_F(UDir, WideColumnsAndLongPathsKeepTheMarkerInPlace) {
    // A long path, a very long extension, a size of thirteen digits, a name with a line
    // end in it: every generated line still carries its marker in columns 59 to 64.
    std::string deep = Listed;
    for (int i = 0; i < 4; ++i) deep += "a-rather-long-directory-name/";
    fs::create_directories(deep);
    WriteFileBytes(deep + "x." + std::string(40, 'e'), "1");
    WriteFileBytes(deep + "line\nend", "1");
    {
        std::ofstream big(deep + "sparse.bin");
    }
    fs::resize_file(deep + "sparse.bin", 1234567890123);  // sparse: takes no room
    for (int round = 0; round < 2; ++round) ASSERT_TRUE(CreateMicrosDir(deep + "micros.dir"));
    const auto lines = SplitLines(ReadFileBytes(deep + "micros.dir"));
    ASSERT_EQ(lines.size(), 3u + 6);  // . .. three files micros.dir
    for (const auto& line : lines) EXPECT_EQ(line.substr(58, 6), "!----!") << line;
    EXPECT_EQ(lines[1].substr(0, 3), "  *");  // the path is cut at its front
    ClearMicrosDir(deep + "micros.dir");
    EXPECT_FALSE(PathExists(deep + "micros.dir"));
}

TEST_F(UDir, ListsAtMost4096Entries) {
    for (int i = 0; i < kMaxDirEntries + 10; ++i) {
        const int fd = ::open((Listed + "f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    ASSERT_TRUE(CreateMicrosDir(Listed + "micros.dir"));
    const auto lines = SplitLines(Listing());
    EXPECT_EQ(lines.size(), std::size_t(kMaxDirEntries) + 3);
    EXPECT_EQ(lines.back().substr(0, 12), " 4096 files,");
}

TEST(UDirSort, DirectoriesFirstThenFilesByExtensionAndName) {
    TDirList list;
    for (const char* n : {"b.txt", "zeta", "a.c.txt", "A.TXT", ".hidden", "x.a", "a.b"}) list.push_back({0x20, 0, 0, n});
    for (const char* n : {"sub", "..", "Sub", "."}) list.push_back({0x10, 0, 0, n});
    SortDirList(list);
    std::vector<std::string> names;
    for (const auto& r : list) names.push_back(r.Name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Sub", "sub", ".hidden", "zeta", "A.TXT", "x.a", "a.b",
                                               "a.c.txt", "b.txt"}));
}

TEST(UDirLines, ColumnsWithoutExtensionsAndInTheRootDirectory) {
    // No extension anywhere: a column of width 0, so two blanks part name and size.
    TDirList list{{0x20, (24u << 9 | 3u << 5 | 7u) << 16 | (9u << 11 | 5u << 5), 12, "README"}};
    const auto lines = ListingLines(list, "/", 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "  /" + std::string(55, ' ') + "!----!");
    EXPECT_EQ(lines[2], "README  12   7-Mar-04  9:05" + std::string(31, ' ') + "!----!/README");
    EXPECT_EQ(lines[3], PadCut(" 1 files, 12 bytes, 0 bytes free", 58) + "!----!");

    // Columns that take exactly 58 characters with the least gap of three are not cut.
    const std::string ext(29, 'e');
    const auto full = ListingLines({{0x20, (24u << 9 | 3u << 5 | 7u) << 16 | (9u << 11 | 5u << 5), 12, "abcde." + ext}},
                                   "/", 0);
    EXPECT_EQ(full[2], "abcde " + ext + " 12   7-Mar-04  9:05   !----!/abcde." + ext);

    // The link reader trims the line: a name that ends in a blank is quoted.
    const auto quoted = ListingLines({{0x20, 0, 1, "trail "}}, "/d/", 0);
    EXPECT_EQ(quoted[2].substr(58), "!----!\"/d/trail \"");
}

TEST_F(UDir, EveryListedNameLeadsBackToExactlyItsEntry) {
    // Names as they come: Cyrillic, CJK, Greek, emoji, blanks at either end, quotes and
    // the other link separators, control bytes, bytes that are not UTF-8, a backslash and
    // a name that looks like an escape; one sub-directory with an odd name as well.
    const std::string names[] = {
        "Русский.txt", "中文.txt",     "日本.txt",       "Ελλάδα.txt",     "\xF0\x9F\x98\x80.txt",
        " lead.txt",    "trail.txt ",   "  ",             "say \"hi\".txt", "a?b*c|d",
        "tab\tx",       "line\nend",    "\x01" "ctl",     "\xCF\xF0\xE8.txt", "\xFF",
        "back\\slash",  "\\u4E2D.txt",  "%41.txt",
    };
    std::map<std::string, std::string> expected;  // the entry's bytes -> what it holds
    for (const auto& n : names) {
        WriteFileBytes(Listed + n, "content of " + n);
        expected[Listed + n] = "content of " + n;
    }
    const std::string oddDir = " Δ dir \x02";
    fs::create_directory(Listed + oddDir);
    expected[Listed + oddDir + "/micros.dir"] = "";
    expected[ExtractFilePath(Listed.substr(0, Listed.size() - 1)) + "micros.dir"] = "";  // ".."

    const std::string listed = WinName(Listed);
    ASSERT_TRUE(CreateMicrosDir(listed + "micros.dir"));
    std::set<std::string> reached;
    for (const auto& line : SplitLines(Listing())) {
        ASSERT_TRUE(IsGeneratedLine(line)) << line;  // no name breaks a line
        // The link as the reader takes it: trimmed, the text between quotes when quoted.
        std::string link = line.substr(64);
        while (!link.empty() && link.back() == ' ') link.pop_back();
        if (link.size() >= 2 && link.front() == '"') link = link.substr(1, link.find('"', 1) - 1);
        if (link.empty()) continue;
        const std::string sys = SysName(link);
        ASSERT_EQ(expected.count(sys), 1u) << link;
        EXPECT_TRUE(reached.insert(sys).second) << link;
        if (ExtractFileName(link) == "micros.dir") {
            EXPECT_TRUE(DirectoryExists(ExtractFilePath(link))) << link;
        } else {
            TTextFile f;
            ASSERT_TRUE(OpenText(f, 0, link)) << link;
            std::string got, line2;
            for (bool first = true; f.ReadLn(line2); first = false) got += (first ? "" : "\n") + line2;
            EXPECT_EQ(got, expected[sys]) << link;
        }
    }
    EXPECT_EQ(reached.size(), expected.size());
    EXPECT_TRUE(test::Recorder().Boxes.empty());
}

TEST_F(UDir, ADirectoryThatCannotBeWrittenIsListedInAMirrorWithTheSameLinks) {
    MakeFixture();
    WriteFileBytes(Listed + "micros.dir", "my line\r\n");  // the user's, left there earlier
    test::TTempDir data;
    const std::string parent = ExtractFilePath(Listed.substr(0, Listed.size() - 1));
    // The unprivileged child must reach the fixture and own the data directory.
    fs::permissions(parent, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    test::HandToUnprivileged(data.Path());
    const auto before = test::DirSnapshot(Listed), beforeSub = test::DirSnapshot(Listed + "sub");

    test::RunWithReadOnlyDirs({Listed, Listed + "sub"}, [&] {
        Saver.MainDir = data.Path() + "/";
        const std::string mirrors = data.Path() + "/mirrors";
        const std::string mirror = mirrors + Listed + "micros.dir";
        EXPECT_EQ(ListingNameOf(Listed), mirror);
        EXPECT_EQ(ListingNameOf(Listed.substr(0, Listed.size() - 1)), mirror);
        EXPECT_EQ(ListedDirOf(mirror), Listed);
        EXPECT_EQ(ListingNameOf(data.Path()), data.Path() + "/micros.dir");  // writable: its own

        // A sub-directory's listing, with no lines of the user's: once left, the mirror
        // goes with every directory made for it.
        const std::string sub = Listed + "sub/micros.dir";
        EXPECT_TRUE(CreateMicrosDir(sub));
        EXPECT_TRUE(FileExists(mirrors + sub));
        ClearMicrosDir(sub);
        EXPECT_FALSE(PathExists(mirrors));

        // The listing: the user's line carried over from the directory's own listing, then
        // the generated lines with their links to the real entries, as in the directory.
        ASSERT_TRUE(CreateMicrosDir(Listed + "micros.dir"));
        const auto lines = SplitLines(ReadFileBytes(mirror));
        ASSERT_EQ(lines.size(), 1u + 3 + 12);
        EXPECT_EQ(lines[0], "my line");
        EXPECT_EQ(lines[2].substr(2, Listed.size()), Listed);
        std::set<std::string> links;
        for (const auto& line : lines) links.insert(line.size() > 64 ? line.substr(64) : "");
        for (const char* link : {"README", "notes.txt", "sub/micros.dir", "micros.dir"})
            EXPECT_EQ(links.count(Listed + link), 1u) << link;
        EXPECT_EQ(links.count(parent + "micros.dir"), 1u);

        // Coming back to the mirror by its own name (Esc, the next start) lists the
        // directory again, and F2 in the mirror's directory does the same.
        EXPECT_TRUE(CreateMicrosDir(mirror));
        EXPECT_TRUE(CreateMicrosDir(mirrors + Listed));
        EXPECT_EQ(SplitLines(ReadFileBytes(mirror)).size(), lines.size());
        EXPECT_TRUE(test::Recorder().Boxes.empty());

        // Leaving it strips it to the user's line, whichever name it is left by.
        ClearMicrosDir(Listed + "micros.dir");
        EXPECT_EQ(ReadFileBytes(mirror), "my line\r\n");
        EXPECT_TRUE(CreateMicrosDir(Listed + "micros.dir"));
        ClearMicrosDir(mirror);
        EXPECT_EQ(ReadFileBytes(mirror), "my line\r\n");
    });
    // Nothing was written into the directories.
    EXPECT_EQ(test::DirSnapshot(Listed), before);
    EXPECT_EQ(test::DirSnapshot(Listed + "sub"), beforeSub);
}
