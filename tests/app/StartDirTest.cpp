#include <gtest/gtest.h>

#include <filesystem>

#include "editor/UEd.h"
#include "platform/Files.h"
#include "platform/Report.h"
#include "support/EditorHarness.h"

using namespace yve;
using namespace yve::test;
namespace fs = std::filesystem;

// The working directory's name holds characters that Windows-1251 cannot: the editor
// still finds or makes yve.ini there, writes its data files and shows the listing.
TEST_F(TEditorTest, StartsInADirectoryWithAGreekName) {
    const std::string greek = Dir.File("Ελλάδα");
    fs::create_directory(greek);
    fs::current_path(greek);
    Start();
    EXPECT_EQ(Recorder().Stops, 0);
    ASSERT_NE(Ed, nullptr);
    EXPECT_TRUE(Ed->ListingMode);
    EXPECT_TRUE(FileExistsForTest(greek + "/yve.ini"));
    EXPECT_TRUE(FileExistsForTest(greek + "/Tras.txt"));
    EXPECT_FALSE(FileExistsForTest(Dir.File("??????")));
    // The next run finds the same yve.ini and data files: nothing is created again.
    Recorder().Clear();
    Restart();
    EXPECT_EQ(Recorder().Stops, 0);
    EXPECT_TRUE(Recorder().Boxes.empty());
    EXPECT_TRUE(Ed->ListingMode);
}
