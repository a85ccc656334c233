#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "platform/MapGuard.h"
#include "support/TestSupport.h"
#include "text/YVFile.h"

using namespace yve;
using namespace yve::test;

TEST(MapGuard, AFileShrunkUnderItsViewReadsAsZerosInsteadOfCrashing) {
    TTempDir dir;
    const std::string path = dir.File("log.txt");
    WriteFileBytes(path, std::string(3 * 4096, 'a'));
    TMapRec rec;
    ASSERT_TRUE(OpenMap(path, 'R', rec));
    EXPECT_FALSE(TakeShrunkViewNotice());
    ASSERT_EQ(::truncate(path.c_str(), 100), 0);  // another program rotates the log

    const volatile char* view = rec.View;
    EXPECT_EQ(view[50], 'a');         // still in the file
    EXPECT_EQ(view[2 * 4096 + 7], 0);  // past the new end: zeros, no SIGBUS
    EXPECT_TRUE(TakeShrunkViewNotice());
    EXPECT_FALSE(TakeShrunkViewNotice());  // told once
    CloseMap(rec);
}
