/*
 * Tests the main editor window: its size and bottom info panel, the popup menu's captions and
 * hints, what menu items do before and after the editor starts, resizing, and drawing through its
 * surfaces. MainFormTest builds the forms after the base fixture has set up its work directory and
 * destroys them before that directory is torn down. Menu text comes from Qt, so it is converted
 * with Utf8ToWin before being compared with the `_w` literals, which are in the same encoding.
 * MenuInputTest starts the editor and reads the command queue to see what each item asks for.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QMenu>

#include "app/InputTestSupport.h"
#include "app/UMain.h"
#include "platform/AnsiText.h"
#include "support/TestSupport.h"

using namespace yve;
using namespace yve::test;

namespace {

// Both helpers turn the action's Qt text into the encoding the expected `_w` strings use, so a
// mismatch shows a real difference of text and not of encoding.
std::string Caption(const QAction* a) { return Utf8ToWin(a->text().toStdString()); }
std::string Hint(const QAction* a) { return Utf8ToWin(a->toolTip().toStdString()); }

class MainFormTest : public TWorkDirTest {
protected:
    void SetUp() override {
        TWorkDirTest::SetUp();
        // Created after the base SetUp, so the forms start inside the prepared work directory.
        CreateForms();
    }
    void TearDown() override {
        // Destroyed before the base TearDown, the reverse of SetUp, so no form outlives the
        // directory it was made in.
        DestroyForms();
        TWorkDirTest::TearDown();
    }
};

}  // namespace

TEST_F(MainFormTest, WindowLayoutAndPopupMenu) {
    EXPECT_EQ(EdForm->windowTitle().toStdString(), "yve");
    EXPECT_EQ(EdForm->width(), 602);
    EXPECT_EQ(EdForm->PInf->height(), TEdForm::kPanelHeight);
    // The panel sits flush with the bottom: its lower edge is the window's height.
    EXPECT_EQ(EdForm->PInf->y() + EdForm->PInf->height(), EdForm->height());
    EXPECT_EQ(Utf8ToWin(EdForm->LInf->toolTip().toStdString()), "СТРОКА - ИНФОРМАТОР"_w);
    EXPECT_FALSE(EdForm->ComboBox1->isVisible());

    const auto top = EdForm->PopupMenu1->actions();
    // Exactly four top-level entries; the index checks below depend on that order.
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(Caption(top[0]), "File");
    EXPECT_EQ(Caption(top[1]), "Options");
    EXPECT_EQ(Caption(top[2]), "Dos Win");
    EXPECT_EQ(Caption(top[3]), "Поиск..."_w);

    struct Row {
        QAction* item;
        std::string caption, hint;
    };
    const Row rows[] = {
        {EdForm->MExit, "Quit", "Выход из YVE"_w},
        {EdForm->MOpen, "Open (LL DblClick)",
         "Открыть файл под курсором (двойной клик левой кнопкой мыши)"_w},
        {EdForm->MExit1, "Exit    (RR DblClick)",
         "Вернуться в предыдущий файл (двойной клик правой кнопкой мыши)"_w},
        {EdForm->MStart, "Start  (RL DblClick)",
         "Запустить, открыть согласно типу файла (двойной клик правой-левой кнопками мыши)"_w},
        {EdForm->MLogCom, "Log команд"_w,
         "Для целей тестирования. Появляется служебный текстовый файл"_w},
        {EdForm->MFont, "Font...", "Сменить фонт плоского текста"_w},
        {EdForm->MReadOnly, "Read Only", "установить/снять режим \"только чтение\""_w},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Caption(r.item), r.caption);
        // The caption is streamed with a hint failure so the report names the row.
        EXPECT_EQ(Hint(r.item), r.hint) << r.caption;
    }
    // Of the encoding items only the KOI one is shown; the other two are hidden.
    EXPECT_FALSE(EdForm->MMAC->isVisible());
    EXPECT_FALSE(EdForm->MISO->isVisible());
    EXPECT_TRUE(EdForm->MKOI->isVisible());
}

TEST_F(MainFormTest, MenuItemsBeforeTheEditorDoNothing) {
    EdForm->MOpen->trigger();
    EdForm->MReadOnly->trigger();
    EdForm->MDos->trigger();
    EdForm->MLogCom->trigger();
    // With no editor yet, none of these items shows a message box.
    EXPECT_TRUE(Recorder().Boxes.empty());

    EdForm->SetDosWinCaption("KOI");
    EXPECT_EQ(EdForm->MDosWin->title().toStdString(), "KOI");
}

class MenuInputTest : public TInputTest {};

TEST_F(MenuInputTest, MenuItemsQueueTheirCommands) {
    StartEditor();
    Ed->Mode = 0;  // protected, not write-protected
    EdForm->MReadOnly->trigger();  // unchecks: editing goes on
    EXPECT_FALSE(EdForm->MReadOnly->isChecked());
    EdForm->MReadOnly->trigger();
    EXPECT_TRUE(EdForm->MReadOnly->isChecked());
    // Each trigger queued one command, and the check state flipped each time.
    EXPECT_EQ(Queued(), "+=");

    // Commands stay in the queue from here, so Queued() returns all of them in trigger order.
    HoldQueue();  // nothing of these runs
    EdForm->MOpen->trigger();
    EdForm->MExit1->trigger();
    EdForm->MLogCom->trigger();
    EdForm->MDos->trigger();
    EdForm->MKOI->trigger();
    EdForm->MISO->trigger();  // hidden, still acts through its handler
    EXPECT_EQ(Queued(), "EX[LogMon]F[DOS]$[KOI]$[ISO]$");
}

TEST_F(MainFormTest, ResizeBeforeTheEditorOnlyMovesThePanel) {
    EdForm->resize(300, 200);
    EdForm->FormResize();
    EXPECT_EQ(EdForm->PInf->width(), 300);
    // The info label is two pixels narrower than its panel: 300 gives 298.
    EXPECT_EQ(EdForm->LInf->width(), 298);
    EXPECT_EQ(EdForm->PInf->y(), 200 - TEdForm::kPanelHeight);
    // The text area is everything above the panel, its right and bottom one less than the window's
    // size: 300 by 200 gives right 299 and bottom 199 - kPanelHeight.
    EXPECT_EQ(EdForm->TextRect(), (TRect{0, 0, 299, 199 - TEdForm::kPanelHeight}));
}

TEST_F(MainFormTest, TheWindowShowsWhatIsDrawnOnItsSurfaces) {
    // The surface matches the window in size, so canvas coordinates are window coordinates.
    EXPECT_EQ(EdForm->Surface.Width(), EdForm->width());
    EXPECT_EQ(EdForm->Surface.Height(), EdForm->height());
    TCanvas& c = EdForm->Surface.Canvas;
    c.Brush.Color = 0x0000FF;  // red
    c.FillRect(TRect{10, 10, 20, 20});
    // grab() renders the widget as it would be shown; masking with 0xFFFFFF drops the alpha byte.
    const QImage shown = EdForm->grab().toImage();
    EXPECT_EQ(shown.pixel(15, 15) & 0xFFFFFF, 0xFF0000u);  // as Qt spells red
    // A pixel outside the filled square keeps the surface's white.
    EXPECT_EQ(shown.pixel(25, 25) & 0xFFFFFF, 0xFFFFFFu);

    const QImage panel = EdForm->LInf->grab().toImage();
    EXPECT_EQ(panel.pixel(5, 5) & 0xFFFFFF, 0xC0C0C0u);  // silver until the info line draws
}
