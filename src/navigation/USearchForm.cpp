/*
 * Builds the modal search dialog and turns its buttons and boxes into parameter text and commands
 * handed to the three sinks its owner sets; it never calls the engine's search itself. A search
 * button goes through Submit, which converts the pattern to Windows-1251 and refuses it when a
 * character does not survive, moves it to the top of the box's history, and queues the pattern and
 * then the button's own commands. Submit then closes the form and asks the queue to run. The check
 * boxes queue a flags command and run it at once. Each time the form is shown, its controls are
 * filled again from Seeker. Any sink left empty is simply skipped.
 */
#include "navigation/USearchForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "navigation/USearch.h"
#include "platform/AnsiText.h"
#include "platform/Report.h"

namespace yve {

// Starts null; nothing in this file sets it.
TFSearch* FSearch = nullptr;

namespace {

// Turns Windows-1251 text into the QString Qt needs, by way of UTF-8.
QString U(const std::string& win) { return QString::fromUtf8(WinToUtf8(win)); }

// Alt with the Latin key on the same place as the caption's Cyrillic accelerator, so the
// accelerator works whichever keyboard layout is active.
void LatinAccel(QWidget* form, Qt::Key latin, const std::function<void()>& act) {
    // Parented to the form, so it goes away with the form; with QShortcut's default window context
    // it fires only while the form's window is active.
    auto* sc = new QShortcut(QKeySequence(Qt::ALT | latin), form);
    QObject::connect(sc, &QShortcut::activated, form, act);
}

}  // namespace

TFSearch::TFSearch(QWidget* parent) : QDialog(parent) {
    setWindowTitle(U("Что поищем?"_w));
    setModal(true);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(320);
    auto* label = new QLabel(U("&Подстрока:"_w), this);
    label->setBuddy(ComboBox1);

    Button1 = new QPushButton("-", this);
    Button1->setToolTip(U("Отменить поиск"_w));
    Button2 = new QPushButton(U("&Запомнить"_w), this);
    Button2->setToolTip(U("Запомнить подстроку поиска и выйти"_w));
    Button3 = new QPushButton(U("Поиск &вниз"_w), this);
    Button4 = new QPushButton(U("Поиск вве&рх"_w), this);
    Button5 = new QPushButton(U("Поиск в &файле"_w), this);
    Button5->setToolTip(U("Поиск в файле, на который указывает курсор"_w));
    Button6 = new QPushButton(U("Поиск в файл&ах"_w), this);
    Button6->setToolTip(U("Поиск внутри файлов от текущего положения курсора и далее"_w));
    CheckBox1 = new QCheckBox(U("Различать &строчные/прописные"_w), this);
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(U("Поиск ввер&х"_w), this);
    // Disabled from the start and never enabled in this file; its accelerator below checks for
    // that, so it does not click a disabled box.
    CheckBox2->setEnabled(false);

    // Return searches down; the other buttons are reached by their accelerators or Tab.
    for (QPushButton* b : {Button1, Button2, Button4, Button5, Button6}) b->setAutoDefault(false);
    Button3->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 3);
    grid->addWidget(CheckBox1, 1, 0, 1, 2);
    grid->addWidget(CheckBox2, 1, 2, 1, 2);
    grid->addWidget(Button3, 2, 0);
    grid->addWidget(Button4, 2, 1);
    grid->addWidget(Button5, 2, 2);
    grid->addWidget(Button6, 2, 3);
    grid->addWidget(Button2, 3, 2);
    grid->addWidget(Button1, 3, 3);

    connect(Button1, &QPushButton::clicked, this, [this] { reject(); });
    // With no rest, Submit queues only the pattern, so this button stores it without searching.
    connect(Button2, &QPushButton::clicked, this, [this] { Submit({}); });
    connect(Button3, &QPushButton::clicked, this, [this] {
        Submit([this] {
            // The direction is queued before SearchNext, so this button searches down whatever the
            // direction box showed, and later s commands keep going down.
            Param("D");
            Command(TCmd::SearchFlags);
            Command(TCmd::SearchNext);
        });
    });
    connect(Button4, &QPushButton::clicked, this, [this] {
        Submit([this] {
            Param("U");
            Command(TCmd::SearchFlags);
            Command(TCmd::SearchNext);
        });
    });
    connect(Button5, &QPushButton::clicked, this, [this] { Submit([this] { Command(TCmd::SearchFile); }); });
    connect(Button6, &QPushButton::clicked, this, [this] { Submit([this] { Command(TCmd::SearchFiles); }); });
    // The boxes take effect at once, whether the form is then used or cancelled.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        // Example: checking the box queues "/" and the flags command and runs them straight away,
        // so Seeker->CaseSensitive is already true while the form is still open.
        Param(on ? "/" : "=");
        Command(TCmd::SearchFlags);
        if (RunQueueSink) RunQueueSink();
    });
    connect(CheckBox2, &QCheckBox::clicked, this, [this](bool on) {
        Param(on ? "U" : "D");
        Command(TCmd::SearchFlags);
        if (RunQueueSink) RunQueueSink();
    });

    // animateClick shows the button pressed and then emits clicked, so each accelerator takes the
    // same path as a mouse click.
    LatinAccel(this, Qt::Key_G, [this] { ComboBox1->setFocus(); });
    LatinAccel(this, Qt::Key_P, [this] { Button2->animateClick(); });
    LatinAccel(this, Qt::Key_D, [this] { Button3->animateClick(); });
    LatinAccel(this, Qt::Key_H, [this] { Button4->animateClick(); });
    LatinAccel(this, Qt::Key_A, [this] { Button5->animateClick(); });
    LatinAccel(this, Qt::Key_F, [this] { Button6->animateClick(); });
    LatinAccel(this, Qt::Key_C, [this] { CheckBox1->click(); });
    LatinAccel(this, Qt::Key_BracketLeft, [this] {
        if (CheckBox2->isEnabled()) CheckBox2->click();
    });
}

void TFSearch::TakeState() {
    // Without an engine the controls keep whatever they show.
    if (!Seeker) return;
    ComboBox1->setEditText(U(Seeker->Pattern));
    TakeFlags();
}

void TFSearch::TakeFlags() {
    if (!Seeker) return;
    CheckBox1->setChecked(Seeker->CaseSensitive);
    CheckBox2->setChecked(Seeker->Up);
}

void TFSearch::showEvent(QShowEvent* event) {
    // Filled before the base class shows the dialog, so it opens with the engine's pattern and
    // flags; selecting all afterwards lets typing replace the old pattern.
    TakeState();
    QDialog::showEvent(event);
    ComboBox1->setFocus();
    if (QLineEdit* edit = ComboBox1->lineEdit()) edit->selectAll();
}

bool TFSearch::PatternText(std::string& text) {
    const std::string utf8 = ComboBox1->currentText().toStdString();
    text = Utf8ToWin(utf8);
    // Utf8ToWin puts '?' where Windows-1251 has no byte, so converting back and comparing catches
    // any loss: a pattern holding 中 comes back holding "?" and is refused.
    if (WinToUtf8(text) == utf8) return true;
    Warn("В строке поиска есть знаки, которых нет в кодировке Windows-1251: такой строки не найти"_w);
    return false;
}

void TFSearch::Submit(const std::function<void()>& rest) {
    std::string text;
    if (!PatternText(text)) return;
    // Patterns used before stay at hand in the box's list, the latest first.
    const QString shown = ComboBox1->currentText();
    // Empty text is not stored, and an equal entry is removed before inserting, so each pattern
    // appears once, newest at index 0.
    if (!shown.isEmpty()) {
        const int old = ComboBox1->findText(shown);
        if (old >= 0) ComboBox1->removeItem(old);
        ComboBox1->insertItem(0, shown);
        ComboBox1->setCurrentIndex(0);
    }
    // The pattern is queued before the button's commands so that they search with it; the form is
    // hidden before the queue runs.
    Param(text);
    Command(TCmd::SearchPattern);
    if (rest) rest();
    accept();
    if (RunQueueSink) RunQueueSink();
}

void TFSearch::Param(const std::string& text) {
    // With no sink set, the text is dropped without notice.
    if (ParamSink) ParamSink(text);
}

void TFSearch::Command(TCmd c) {
    if (CommandSink) CommandSink(c);
}

}  // namespace yve
