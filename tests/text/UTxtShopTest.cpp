/*
 * Checks TTxtShop, a line reader over a byte buffer set with SetText. GetNextStr or NextLine hands
 * out the lines, using 1-based Pos and LineNo counters that advance with each read, while EolMode
 * chooses which byte sequences end a line. Analyze runs a TCodeAnalizer over the head of the text
 * to decide between WIN, DOS and KOI. The analyser tests feed it raw samples or Russian text
 * converted with iconv.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "text/UTxtShop.h"
#include "text/YVFile.h"

using namespace yve;

namespace {

// Every line of a text, read the way the paginator reads it.
std::vector<std::string> ReadAll(TTxtBuf& buf) {
    std::vector<std::string> lines;
    // Reset moves the reader back to the start, so the same shop can be read again.
    buf.Reset();
    while (!buf.Eof()) lines.push_back(buf.GetNextStr());
    return lines;
}

std::vector<std::string> Lines(const std::string& text, int eolMode = 0) {
    TTxtShop shop;
    shop.SetText(text.data(), std::int64_t(text.size()));
    shop.EolMode = eolMode;
    auto lines = ReadAll(shop);
    // Every byte was consumed exactly once, and the line numbers followed the reads.
    EXPECT_EQ(shop.Pos, text.empty() ? 0 : std::int64_t(text.size()) + 1) << text;
    EXPECT_EQ(shop.LineNo, text.empty() ? 0 : std::int64_t(lines.size()) + 1) << text;
    return lines;
}

using L = std::vector<std::string>;

}  // namespace

TEST(TxtShop, LineEnds) {
    struct Case {
        std::string text;
        L lines;
    };
    // CR LF, LF CR and CR LF LF each count as one line end, while a doubled CR or LF ends two
    // lines. That is why "ab\n\n" keeps a final empty line and "ab\r\n\n" does not.
    const Case cases[] = {
        {"ab\r\ncd\r\n", {"ab", "cd"}},
        {"ab\rcd", {"ab", "cd"}},
        {"ab\ncd", {"ab", "cd"}},
        {"ab\n\rcd", {"ab", "cd"}},               // LF CR is one line end
        {"ab\r\n\ncd", {"ab", "cd"}},             // so is CR LF LF
        {"ab\r\rcd", {"ab", "", "cd"}},           // CR CR ends two lines
        {"ab\n\ncd", {"ab", "", "cd"}},           // and so does LF LF
        {"ab\r\n\r\ncd", {"ab", "", "cd"}},
        {"ab\n\n", {"ab", ""}},                   // a final empty line stays
        {"ab\r\n\n", {"ab"}},
        {"ab", {"ab"}},                           // no final line end: nothing lost
        {"ab\r\ncd", {"ab", "cd"}},
        {"x", {"x"}},
        {"\n", {""}},
        {"\r\n", {""}},
        {"\r\r\r", {"", "", ""}},
        {"", {}},
        {std::string("a\tb\0c\f", 6), {std::string("a\tb\0c\f", 6)}},  // other controls stay
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << '"' << c.text << '"';
}

TEST(TxtShop, OtherLineEndModes) {
    // In mode 1 only CR, or CR followed by LF, ends a line, so a lone LF stays inside the line.
    EXPECT_EQ(Lines("a\nb\rc\r\nd", 1), (L{"a\nb", "c", "d"}));
    // In mode 2 only CR LF LF ends a line, so a single CR LF stays inside it.
    EXPECT_EQ(Lines("a\r\nb\r\n\nc\r\n\n", 2), (L{"a\r\nb", "c"}));
    EXPECT_EQ(Lines("a\r\n", 2), (L{"a\r\n"}));  // look-ahead past the end is not LF
}

TEST(TxtShop, EmptyTextYieldsNothingAndNeverMoves) {
    TTxtShop shop;
    // A shop with no text is at its end from the start, and reading gives an empty string.
    EXPECT_TRUE(shop.Eof());
    EXPECT_EQ(shop.GetNextStr(), "");
    shop.Reset();
    EXPECT_TRUE(shop.Eof());
    EXPECT_EQ(shop.Pos, 0);
    EXPECT_EQ(shop.LineNo, 0);
    shop.Analyze();
    // With nothing to count, the analyser falls back to WIN.
    EXPECT_EQ(shop.Analizer.CodePage(), "WIN");
}

TEST(TxtShop, PositionCanBeTakenBackAndReadAgain) {
    const std::string text = "one\r\ntwo\r\nthree";
    TTxtShop shop;
    shop.SetText(text.data(), std::int64_t(text.size()));
    EXPECT_EQ(shop.GetNextStr(), "one");
    // Saving Pos and LineNo together and writing both back re-reads the same line with the same
    // numbering.
    const auto pos = shop.Pos;
    const auto lineNo = shop.LineNo;
    EXPECT_EQ(shop.GetNextStr(), "two");
    shop.Pos = pos;
    shop.LineNo = lineNo;
    EXPECT_EQ(shop.GetNextStr(), "two");
    // The first line leaves LineNo at 2. Reading "two" twice from the same saved point leaves it
    // at 3 both times.
    EXPECT_EQ(shop.LineNo, 3);
    EXPECT_EQ(shop.GetNextStr(), "three");
    EXPECT_TRUE(shop.Eof());
    EXPECT_EQ(shop.GetNextStr(), "");  // past the end nothing moves
    // A read past the end leaves LineNo where it was.
    EXPECT_EQ(shop.LineNo, 4);
}

TEST(TxtShop, LongLinesAcrossTheWideScan) {
    // Line ends at every offset around the 16- and 32-byte steps of the scan.
    for (int n = 1; n < 70; ++n) {
        const std::string line(std::size_t(n), 'x');
        // Lengths from 1 to 69 put each line end at every offset within and across 16- and 32-byte
        // blocks.
        EXPECT_EQ(Lines(line + "\n" + line + "\r" + line), (L{line, line, line})) << n;
    }
}

TEST(TxtShop, AwkwardFilesReadToTheirEnd) {
    test::TTempDir dir;
    struct Case {
        std::string name;
        std::string bytes;
        std::size_t lines;
        std::size_t firstLen;
    };
    // One 50 MiB line, 1 MiB of lone CRs (each CR ends one empty line) and 4096 NUL bytes, which
    // are not line ends.
    const Case cases[] = {
        {"oneline", std::string(50u << 20, 'x'), 1, 50u << 20},  // one line of 50 MiB
        {"cr", std::string(1u << 20, '\r'), 1u << 20, 0},
        {"nul", std::string(4096, '\0'), 1, 4096},
    };
    for (const auto& c : cases) {
        test::WriteFileBytes(dir.File(c.name), c.bytes);
        TMapRec rec;
        // The file is mapped for reading, and the shop reads straight from the mapped view.
        ASSERT_TRUE(OpenMap(dir.File(c.name), 'R', rec)) << rec.ErrText;
        TTxtShop shop;
        shop.SetText(rec.View, rec.Size);
        shop.Analyze();
        std::size_t count = 0, firstLen = 0;
        while (!shop.Eof()) {
            const auto line = shop.NextLine();
            if (count++ == 0) firstLen = line.size();
        }
        EXPECT_EQ(count, c.lines) << c.name;
        EXPECT_EQ(firstLen, c.firstLen) << c.name;
        // The view is unmapped only after the shop has finished reading it.
        CloseMap(rec);
    }
}

TEST(CodeAnalizer, RunsOfEqualBytesCountTwice) {
    TCodeAnalizer a;
    const std::string rule(300, '\xCD');
    a.Scan(rule.data(), std::int64_t(rule.size()));
    // A run of equal bytes adds at most two to that byte's count, however long the run is: 300
    // equal bytes count 2.
    EXPECT_EQ(a.Counts[0xCD], 2u);
    a.Clear();
    const std::string s = "aab\xB0\xB0\xB0\xB0\x80\xC0\xE0\xE0\xE0";
    a.Scan(s.data(), std::int64_t(s.size()));
    // "aa" and four 0xB0 bytes each count 2 for the same reason.
    EXPECT_EQ(a.Counts['a'], 2u);
    EXPECT_EQ(a.Counts[0xB0], 2u);
    EXPECT_EQ(a.Sum80, 1u);   // 0xB0..0xBF belong to no sum
    EXPECT_EQ(a.SumC0, 1u);
    // The run of three 0xE0 bytes adds 2 to SumE0, again capped at two.
    EXPECT_EQ(a.SumE0, 2u);
    EXPECT_EQ(a.SumHigh, 3u);
    EXPECT_EQ(a.WinKey, 3u);
}

TEST(CodeAnalizer, Decisions) {
    struct Case {
        std::string sample;
        const char* page;
    };
    // Each sample is scanned by a fresh analyser, and only CodePage's verdict is checked.
    const Case cases[] = {
        {"plain latin text", "WIN"},
        {"\x80\xC1\xC2\xC3\xC4", "DOS"},      // 4 high letters per DOS letter: DOS
        {"\x80\xC1\xC2\xC3\xC4\xC5", "WIN"},  // 5 per DOS letter: no longer
        {"\xC9\xD7", "KOI"},
        {"\xC9\xC0", "WIN"},                  // a tie is not KOI8-R, whichever key bytes tie
        {"\xE9\xE0", "WIN"},
        {"\xD7\xC8", "WIN"},
        {"\xF4\xE8", "WIN"},
    };
    for (const auto& c : cases) {
        TCodeAnalizer a;
        a.Scan(c.sample.data(), std::int64_t(c.sample.size()));
        EXPECT_EQ(a.CodePage(), c.page) << c.sample;
    }
}

namespace {

std::string Convert(const std::string& utf8, const char* to) {
    iconv_t cd = iconv_open(to, "UTF-8");
    EXPECT_NE(cd, iconv_t(-1)) << to;
    // Every output byte of these single-byte pages comes from at least one UTF-8 byte, so twice
    // the input size is more than enough room.
    std::string in = utf8, out(utf8.size() * 2, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), std::size_t(-1)) << to;
    iconv_close(cd);
    // iconv leaves ol as the unused room, so the result is cut to the bytes actually written.
    out.resize(out.size() - ol);
    return out;
}

std::string Verdict(const std::string& text) {
    TTxtShop shop;
    shop.SetText(text.data(), std::int64_t(text.size()));
    shop.Analyze();
    // The verdict comes only from the part that Analyze scanned.
    return shop.Analizer.CodePage();
}

}  // namespace

TEST(CodeAnalizer, RecognisesRussianTextInEachCodePage) {
    for (const char* name : {"letter.txt", "manual.txt", "story.txt"}) {
        // Each sample is stored once in UTF-8 and converted into all three code pages, so every
        // page sees the same text.
        const std::string utf8 = test::ReadFileBytes(std::string(YVE_TEST_DATA_DIR "/russian/") + name);
        ASSERT_FALSE(utf8.empty()) << name;
        EXPECT_EQ(Verdict(Convert(utf8, "CP1251")), "WIN") << name;
        EXPECT_EQ(Verdict(Convert(utf8, "CP866")), "DOS") << name;
        EXPECT_EQ(Verdict(Convert(utf8, "KOI8-R")), "KOI") << name;
    }
    // Text with no bytes above 0x7F is judged WIN.
    EXPECT_EQ(Verdict(test::ReadFileBytes(YVE_TEST_DATA_DIR "/russian/latin.txt")), "WIN");
}

TEST(CodeAnalizer, LooksOnlyAtTheHeadOfTheText) {
    const std::string dos =
        Convert(test::ReadFileBytes(YVE_TEST_DATA_DIR "/russian/story.txt"), "CP866");
    // With kSampleSize - 1 bytes of padding, the DOS text still starts inside the scanned head,
    // and the verdict is DOS.
    EXPECT_EQ(Verdict(std::string(TTxtShop::kSampleSize - 1, 'a') + dos), "DOS");
    // One more byte of padding pushes the DOS text entirely past the head, so only 'a' bytes are
    // scanned and the verdict is WIN.
    EXPECT_EQ(Verdict(std::string(TTxtShop::kSampleSize, 'a') + dos), "WIN");
}
