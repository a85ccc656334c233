#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/ULog.h"
#include "platform/AnsiText.h"
#include "support/TestSupport.h"
#include "text/UPgOne.h"

using namespace yve;
using namespace yve::test;

namespace {

class PgOneTest : public TWorkDirTest {
protected:
    // A closed page over its own copy of the text.
    void Closed(const std::string& text, int nStr) {
        bytes = text;
        page.Init(nullptr, 1, std::int64_t(bytes.size()), bytes.data(), nStr, 0);
    }
    std::string bytes;
    TPgOne page;
};

}  // namespace

TEST_F(PgOneTest, ClosedPageReadsItsLinesFromTheBytes) {
    Closed("ab\r\n\r\nlast", 3);
    EXPECT_EQ(page.GetNextStr(), "ab");
    const std::int64_t pos = page.Pos;
    EXPECT_EQ(page.GetStr(3), "last");
    EXPECT_EQ(page.GetStr(1), "ab");
    EXPECT_EQ(page.GetStr(0), "");
    EXPECT_EQ(page.GetStr(4), "");
    EXPECT_EQ(page.Pos, pos);  // reading a line by number leaves the cursor alone
    EXPECT_EQ(page.GetNextStr(), "");
    EXPECT_EQ(page.GetNextStr(), "last");

    EXPECT_EQ(page.ByteCount(), 4 + 2 + 6);
    std::string out(12, '?');
    char* at = out.data();
    page.WriteTo(at);
    EXPECT_EQ(out, "ab\r\n\r\nlast\r\n");
    EXPECT_TRUE(page.RefitWd());
    EXPECT_EQ(page.Wd, 4);
    EXPECT_FALSE(page.RefitWd());

    Closed("ab\n\n", 2);
    EXPECT_EQ(page.ByteCount(), 6);
}

TEST_F(PgOneTest, ClosedPageHasNoLineObjects) {
    Closed("ab\r\n", 1);
    EXPECT_EQ(page.StrOne(1), nullptr);
    EXPECT_EQ(Recorder().Texts(),
              std::vector<std::string>{"W:" + "PgOne.GetW - страница НЕ ОТКРЫТА, т.е. не разложена на строки"_w});
}

TEST_F(PgOneTest, InitTracesThePage) {
    class TCatch : public TTraceTarget {
    public:
        std::string Last;
        bool InfActive() const override { return true; }
        void SetFieldText(const std::string&, const std::string& text) override { Last = text; }
    } info;
    SetTraceTarget(&info);
    TrasFlags = 1u << qbPgOne;
    const std::string text = "abc\r\n";
    page.Init(nullptr, 7, 5, text.data(), 1, 3);
    TrasFlags = 0;
    SetTraceTarget(nullptr);
    EXPECT_EQ(info.Last, "SetPg N=7 NS=1 wd=3 L=5");
    EXPECT_EQ(page.Tags(), "");
}

TEST_F(PgOneTest, MarksKeepGroupsInColumnOrder) {
    struct Case {
        std::string marks;
        std::string key;
        int column;
        std::string result;
    };
    const Case cases[] = {
        {"", "t.b", 1, "<t.b=V>1"},
        {"<t.b=old>1", "t.b", 1, "<t.b=V>1"},             // the key gets the new value
        {"<a=1><t.b=old>1<c=3>5", "t.b", 1, "<a=1><t.b=V>1<c=3>5"},
        {"<a=1>1", "t.b", 1, "<a=1><t.b=V>1"},            // a new key joins its column's group
        {"<a=1>5", "t.b", 1, "<t.b=V>1<a=1>5"},           // a new group before a later column
        {"<a=1>1<c=3>9", "t.b", 5, "<a=1>1<t.b=V>5<c=3>9"},
        {"<a=1>1", "t.b", 5, "<a=1>1<t.b=V>5"},           // and after the last one
    };
    for (const auto& c : cases) {
        TStrOne line("text");
        line.Marks = c.marks;
        line.SetMark(c.key, "V", c.column);
        EXPECT_EQ(line.Marks, c.result) << c.marks << " " << c.key << " " << c.column;
    }
    EXPECT_TRUE(Recorder().Boxes.empty());

    for (const std::string bad : {"<a=1>x", "<a=1>", "<a=1"}) {
        TStrOne line;
        line.Marks = bad;
        line.SetMark("t.b", "V", 1);
        EXPECT_EQ(line.Marks, bad);
    }
    EXPECT_EQ(Recorder().Texts(), (std::vector<std::string>{"W:" + "Ошибка в Тэге - не число ="_w + "x",
                                                            "W:" + "Ошибка в Тэге - не число ="_w,
                                                            "W:" + "Ошибка в Тэге - не число ="_w}));
}

TEST(PageBackground, CushionOfPaleBlueWithWhiteCorners) {
    for (auto [x, y] : {std::pair{0, 0}, {7, 0}, {0, 7}, {7, 7}, {8, 15}}) EXPECT_EQ(PageBackColor(x, y), 0xFFFFFFu);
    EXPECT_EQ(PageBackColor(3, 4), TColor(255 - 48) | TColor(255 - 36) << 8 | TColor(255 - 12) << 16);
    EXPECT_EQ(PageBackColor(1, 0), PageBackColor(6, 8));
}
