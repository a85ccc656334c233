// The visited files as a listing (F4, File > История): shown as a listing whose lines
// are links, left again by Esc.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/UMain.h"
#include "config/USaver.h"
#include "editor/UCaret.h"
#include "editor/UEd.h"
#include "navigation/UFiler.h"
#include "support/EditorHarness.h"

using namespace yve;
using namespace yve::test;

class EdHistory : public TEditorTest {};

TEST_F(EdHistory, ShowsTheVisitedFilesAsAListingAndEscGoesBack) {
    WriteFileBytes(Dir.File("notes.a"), "one\r\ntwo\r\n");
    Start();
    const std::string start = Ed->Filer->CurFileName();
    Ed->LeaveFile();
    Ed->OpenFile(Dir.File("notes.a"), 1);
    Ed->LeaveFile();
    Ed->OpenFile(start, 1);

    Command(TCmd::History);
    EXPECT_EQ(Ed->Filer->CurFileName(), Saver.MainDir + "history.dir");
    EXPECT_TRUE(Ed->ListingMode);
    const std::string text = ReadFileBytes(Saver.MainDir + "history.dir");
    const std::size_t at = text.find("!----!" + Dir.File("notes.a") + "\r\n");
    ASSERT_NE(at, std::string::npos);
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    EXPECT_GE(line, 4);  // after the three head lines

    // Enter on that line opens notes.a; Esc comes back to the listing, Esc again to where
    // F4 was pressed.
    Ed->Caret->SetPos(line, 1);
    Command(TCmd::Enter);
    EXPECT_EQ(Ed->Filer->CurFileName(), Dir.File("notes.a"));
    Command(TCmd::Back);
    EXPECT_EQ(Ed->Filer->CurFileName(), Saver.MainDir + "history.dir");
    Command(TCmd::Back);
    EXPECT_EQ(Ed->Filer->CurFileName(), start);
}
