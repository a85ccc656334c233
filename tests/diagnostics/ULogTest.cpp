/*
 * Tests the trace and warning routines and a set of small helpers. Tras is gated by the TrasFlags
 * bit for each flag 0 to 31. Its output goes to the information line through an installable trace
 * target, after display conversion, or to a message box when that target is inactive. LoadTras
 * reads the flags from Tras.txt in MainDir. The target and conversion are global, so the fixture
 * removes both in TearDown.
 */
#include <gtest/gtest.h>

#include "config/USaver.h"
#include "diagnostics/ULog.h"
#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/Geometry.h"
#include "platform/Keys.h"
#include "support/TestSupport.h"
#include "text/UCoder.h"
#include "util/CanvasSay.h"
#include "util/ScopedValue.h"
#include "util/StrUtil.h"

using namespace yve;
using namespace yve::test;

namespace {

// Stands in for the information line.
class TFakeInfo : public TTraceTarget {
public:
    // When false, the target reports itself inactive and Tras falls back to a message box.
    bool Active = true;
    // Each (field id, text) pair the trace target received, in call order.
    std::vector<std::pair<std::string, std::string>> Sets;
    bool InfActive() const override { return Active; }
    void SetFieldText(const std::string& id, const std::string& text) override {
        Sets.emplace_back(id, text);
    }
};

class LogTest : public TWorkDirTest {
protected:
    void SetUp() override {
        TWorkDirTest::SetUp();
        Saver.MainDir = Dir.Path() + "/";
    }
    void TearDown() override {
        // The fake target is destroyed with the fixture, so the global pointer to it is cleared
        // first.
        SetTraceTarget(nullptr);
        SetDisplayConversion(nullptr);
        Saver.CloseOut();
        Saver.MainDir.clear();
        TWorkDirTest::TearDown();
    }
    TFakeInfo info;
    const TScopedValue<std::uint32_t> tracesOff_{TrasFlags, 0u};  // given back after the test
};

}  // namespace

TEST_F(LogTest, TrasIsSilentBeforeFlagsAndOutOfRangeFlagsWarn) {
    SetTraceTarget(&info);
    // With every flag zero, no valid flag 0 to 31 produces output or a warning.
    for (int flag = 0; flag < 32; ++flag) Tras(flag, "x");
    EXPECT_TRUE(info.Sets.empty());
    EXPECT_TRUE(Recorder().Boxes.empty());

    // Values outside 0 to 31 warn and quote the bad value.
    Tras(32, "x");
    Tras(-1, "x");
    EXPECT_EQ(Recorder().Texts(),
              (std::vector<std::string>{"W:0<32<31 :Ошибочный параметр для TRAS"_w,
                                        "W:0<-1<31 :Ошибочный параметр для TRAS"_w}));
}

TEST_F(LogTest, TrasGoesToTheInfoFieldConvertedOrToABoxWhenInactive) {
    TCoderInf coder;
    SetDisplayConversion(coder.StrConv);
    // Only the qbFiler bit is set, and no target is installed yet, so the first call is silent.
    TrasFlags = 1u << qbFiler;
    Tras(qbFiler, "ПОЕХАЛИ"_w);  // no information line yet: nothing
    EXPECT_TRUE(Recorder().Boxes.empty());

    SetTraceTarget(&info);
    Tras(qbFiler, "ПОЕХАЛИ"_w);
    Tras(qbErr, "flag off");
    ASSERT_EQ(info.Sets.size(), 1u);
    // Trace text lands in the field "TS", passed through the coder's conversion.
    EXPECT_EQ(info.Sets[0].first, "TS");
    EXPECT_EQ(info.Sets[0].second, "\x8F\x8E\x85\x95\x80\x8B\x88");  // DOS-866 bytes

    // With the target inactive, the same trace becomes a box with the trace caption.
    info.Active = false;
    Tras(qbFiler, "в окно"_w);
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    EXPECT_EQ(Recorder().Boxes[0].Caption, "Трассировка"_w);
    EXPECT_EQ(Recorder().Boxes[0].Text, "в окно"_w);

    Recorder().Clear();
    // Warn shows a box prefixed "W:" and also puts the converted text on the information line.
    Warn("Да"_w);
    EXPECT_EQ(Recorder().Boxes[0].Caption, "Предупреждение или Напоминание"_w);
    EXPECT_EQ(Recorder().Boxes[0].Text, "W:Да"_w);
    EXPECT_EQ(info.Sets.back().second, "W:\x84\xA0");
}

TEST_F(LogTest, OnlyACapitalYSwitchesAFlagAndShortFilesAreHarmless) {
    // The first line is a header; each following line belongs to flags 0, 1, 2, 3 in turn, and
    // only a leading capital Y sets a flag, so only bit 3 ends up set.
    std::string tras = "====\r\nN\r\nyes small\r\n\r\nY  3\r\n";  // flag 2 line is empty
    WriteFileBytes(Dir.File("Tras.txt"), tras);
    LoadTras();
    EXPECT_EQ(TrasFlags, 1u << 3);
    EXPECT_TRUE(Recorder().Boxes.empty());

    // An empty file clears the earlier bit 3 and raises no warning.
    WriteFileBytes(Dir.File("Tras.txt"), "");
    LoadTras();
    EXPECT_EQ(TrasFlags, 0u);
}

TEST(LogRoutines, SmallHelpers) {
    // Colour names are case-sensitive; an unknown name gives 0x1FFFFFFF.
    EXPECT_EQ(ColorByName("clYellow"), 0x00FFFFu);
    EXPECT_EQ(ColorByName("clyellow"), 0x1FFFFFFFu);
    EXPECT_EQ(ColorByName("clAqua"), 0xFFFF00u);
    EXPECT_EQ(ColorByName("clDefault"), 0x20000000u);
    EXPECT_EQ(RightStr("abc", 5), "abc");
    EXPECT_EQ(RightStr("abc", 2), "bc");
    EXPECT_EQ(RightStr("abc", 0), "");
    EXPECT_EQ(UpperAscii("abcя"_w), "ABCя"_w);
    EXPECT_EQ(StrToIntTrim("  42 "), 42);
    EXPECT_EQ(StrToIntTrim("   "), 0);
    EXPECT_EQ(StrToIntTrim("-7"), -7);
    EXPECT_THROW(StrToIntTrim("4 2"), EConvertError);
    EXPECT_THROW(StrToIntTrim("99999999999"), EConvertError);
    // The second argument replaces the high word: 0x12345 with 3 becomes 0x32345.
    EXPECT_EQ(MakeLong(0x12345, 3), 0x32345);
    EXPECT_EQ(ShiftFromInt(0xFF), 0x7F);
    // PtInRectN accepts corners in either order and counts the edges as inside; PtInRectP rejects
    // x = 11 for a right edge of 10.
    EXPECT_TRUE(PtInRectN(5, 5, TRect{10, 10, 0, 0}));  // given the wrong way round
    EXPECT_TRUE(PtInRectN(10, 0, TRect{0, 0, 10, 10}));  // edges included
    EXPECT_FALSE(PtInRectP(TPoint{11, 0}, TRect{0, 0, 10, 10}));
    // The distance is the sum of the axis differences: |1 - (-2)| + |2 - 6| = 3 + 4 = 7.
    EXPECT_EQ(Distance(TPoint{1, 2}, TPoint{-2, 6}), 7);
    TRect r{1, 2, 3, 4};
    OffsetRect(r, TPoint{10, 20});
    EXPECT_EQ(r, (TRect{11, 22, 13, 24}));
    // "." and ".." segments are resolved, and ".." at the root stays at "/".
    EXPECT_EQ(ExpandName("/a/./b/../c"), "/a/c");
    EXPECT_EQ(ExpandName("/.."), "/");
}
