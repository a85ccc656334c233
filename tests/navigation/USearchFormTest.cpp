/*
 * Drives the search form with real key events and button clicks in a running editor. Each test
 * then checks the queued commands, the caret and the search engine's state. WithForm schedules the
 * user's steps on a zero-delay timer and then opens the form from the menu, because the menu call
 * returns only after the form closes; the timer rejects a form still shown so the call can return.
 * Queued() is compared with strings that spell out the commands the form queued.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/InputTestSupport.h"
#include "editor/UCaret.h"
#include "navigation/USearch.h"
#include "navigation/USearchForm.h"
#include "platform/AnsiText.h"

using namespace yve;
using namespace yve::test;

namespace {

class TSearchFormTest : public TInputTest {
protected:
    void SetUp() override {
        TInputTest::SetUp();
        StartEditor();
        WriteFileBytes(Dir.File("t.txt"), "first line\r\nКот и кот\r\nno\r\nкот\r\n"_w);
        Ed->OpenFile(Dir.File("t.txt"), 1);
        Mark();
        Recorder().Clear();
    }
    // Opens the form from the menu and, while it is up, runs the user's part.
    void WithForm(const std::function<void()>& user) {
        bool ran = false;
        // The form is the timer's context object, so the steps run on the event loop the form
        // enters.
        QTimer::singleShot(0, FSearch, [&] {
            ran = true;
            user();
            if (FSearch->isVisible()) FSearch->reject();  // never leave the test hanging
        });
        EdForm->MSearchClick();
        ASSERT_TRUE(ran);
    }
    static void KeyTo(QWidget* w, int key, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &up);
    }
    // Types into the focused pattern box, character by character.
    static void Type(const std::string& utf8) {
        QWidget* box = FSearch->focusWidget();
        // Typing only counts when focus is in the pattern combo or its line edit.
        ASSERT_TRUE(box == FSearch->ComboBox1 || box == FSearch->ComboBox1->lineEdit());
        // Each character is sent as its own key press with Key_unknown and the character as text,
        // so the widget inserts it as typed input.
        for (const QChar c : QString::fromUtf8(utf8)) KeyTo(box, Qt::Key_unknown, QString(c));
    }
};

}  // namespace

TEST_F(TSearchFormTest, ReturnInThePatternBoxSearchesDownAndF7FindsTheNext) {
    WithForm([] {
        Type("кот");
        KeyTo(FSearch->focusWidget(), Qt::Key_Return);
    });
    EXPECT_FALSE(FSearch->isVisible());
    EXPECT_EQ(Queued(), "[" + "кот"_w + "]S[D]<SearchFlags>s");
    EXPECT_EQ(CaretAt(), (std::pair{2, 7}));
    Key(Qt::Key_F7);
    EXPECT_EQ(CaretAt(), (std::pair{4, 1}));

    // Shown again, the form offers the pattern and the state of the engine.
    WithForm([] {
        EXPECT_EQ(FSearch->ComboBox1->currentText().toStdString(), "кот");
        EXPECT_TRUE(FSearch->CheckBox1->isChecked());
        EXPECT_FALSE(FSearch->CheckBox2->isChecked());
    });
}

// Each case opens a fresh form, so the queue holds only the commands of that button.
TEST_F(TSearchFormTest, EachButtonQueuesItsCommands) {
    const struct {
        QPushButton* TFSearch::*Button;
        std::string Queued;
    } cases[] = {
        {&TFSearch::Button1, ""},
        {&TFSearch::Button2, "[no]S"},
        {&TFSearch::Button3, "[no]S[D]<SearchFlags>s"},
        {&TFSearch::Button4, "[no]S[U]<SearchFlags>s"},
        {&TFSearch::Button5, "[no]S<SearchFile>"},
        {&TFSearch::Button6, "[no]S<SearchFiles>"},
    };
    for (const auto& c : cases) {
        WithForm([&] {
            FSearch->ComboBox1->setEditText("no");
            (FSearch->*c.Button)->click();
        });
        EXPECT_EQ(Queued(), c.Queued);
    }
    // Esc cancels: nothing is queued.
    WithForm([] {
        Type("x");
        KeyTo(FSearch->focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(FSearch->isVisible());
    });
    EXPECT_EQ(Queued(), "");
}

// A click on the case box queues a flag command at once, so cancelling with Button1 still changes
// the engine. The next form shows the box unchecked, and a second click restores case sensitivity.
TEST_F(TSearchFormTest, TheCaseBoxTakesEffectEvenWhenTheFormIsCancelled) {
    WithForm([] {
        Type("abc");
        FSearch->CheckBox1->click();
        // What was typed stays while the boxes follow the engine.
        EXPECT_EQ(FSearch->ComboBox1->currentText().toStdString(), "abc");
        FSearch->Button1->click();
    });
    EXPECT_EQ(Queued(), "[=]<SearchFlags>");
    EXPECT_FALSE(Ed->Seeker->CaseSensitive);
    WithForm([] {
        EXPECT_FALSE(FSearch->CheckBox1->isChecked());
        FSearch->CheckBox1->click();
    });
    EXPECT_EQ(Queued(), "[/]<SearchFlags>");
    EXPECT_TRUE(Ed->Seeker->CaseSensitive);
}

// The pattern holds a character outside the page, so the search button queues nothing, shows
// exactly one message and leaves the form open.
TEST_F(TSearchFormTest, APatternOutsideTheWindowsPageIsRefused) {
    WithForm([] {
        Type("кот漢");
        FSearch->Button3->click();
        EXPECT_TRUE(FSearch->isVisible());  // the user may correct it
    });
    EXPECT_EQ(Queued(), "");
    EXPECT_EQ(Recorder().Texts().size(), 1u);
}

TEST_F(TSearchFormTest, AMacroRecordedOverASearchReplaysIt) {
    Key(Qt::Key_F8, Qt::ShiftModifier);  // start recording
    WithForm([] {
        Type("кот");
        FSearch->Button3->click();
    });
    Key(Qt::Key_F8);  // stop
    ASSERT_EQ(CaretAt(), (std::pair{2, 7}));
    // The replay searches for what was typed, whatever the engine holds now.
    Ed->Seeker->Pattern = "no";
    Ed->Caret->GoLine(3);
    Key(Qt::Key_F8);
    EXPECT_EQ(CaretAt(), (std::pair{4, 1}));
    EXPECT_EQ(Ed->Seeker->Pattern, "кот"_w);
}
