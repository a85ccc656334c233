#include <gtest/gtest.h>

#include "app/UMain.h"
#include "editor/UEd.h"
#include "editor/UCaret.h"
#include "infoline/UInf.h"
#include "platform/AnsiText.h"
#include "support/EditorHarness.h"
#include "support/Image.h"
#include "text/UPager.h"

using namespace yve;
using namespace yve::test;

TEST_F(TEditorTest, StartShowsTheListingOfTheWorkingDirectoryAsPages) {
    Start();
    ASSERT_NE(Ed, nullptr);
    EXPECT_EQ(Ed->Ready, ReadyMark);
    EXPECT_TRUE(Ed->ListingMode);
    EXPECT_GT(Ed->Pager->Count(), 0);
    EXPECT_EQ(Ed->Caret->Line, 1);
    SavePng(EdForm->Surface, "/tmp/yve-start.png");
    SavePng(EdForm->LInf->Surface, "/tmp/yve-inf.png");
}
