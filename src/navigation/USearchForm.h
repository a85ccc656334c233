// The search form: what to find, where and how. It never searches itself: every button
// and box writes parameter text and commands into the editor's queue, so that searches
// are logged, recorded in macros and replayed like any other action.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "diagnostics/Commands.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace yve {

class TSeeker;

class TFSearch : public QDialog {
    Q_OBJECT
public:
    explicit TFSearch(QWidget* parent = nullptr);

    // The engine whose state the form shows; the queue the form writes into.
    TSeeker* Seeker = nullptr;
    std::function<void(const std::string&)> ParamSink;
    std::function<void(TCmd)> CommandSink;
    std::function<void()> RunQueueSink;

    QComboBox* ComboBox1;
    QPushButton* Button1;  // cancel
    QPushButton* Button2;  // remember the pattern
    QPushButton* Button3;  // down
    QPushButton* Button4;  // up
    QPushButton* Button5;  // in the file on the caret line
    QPushButton* Button6;  // in the files from the caret line on
    QCheckBox* CheckBox1;  // case matters
    QCheckBox* CheckBox2;  // up

    // The controls from the engine: pattern, case and direction.
    void TakeState();
    // Only the two boxes: what is being typed in the pattern box stays.
    void TakeFlags();
    // The pattern box's text in Windows-1251; false, after telling the user, when it
    // holds a character that page lacks.
    bool PatternText(std::string& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Queues the pattern, then the rest of a button's commands, closes and runs them.
    void Submit(const std::function<void()>& rest);
    void Param(const std::string& text);
    void Command(TCmd c);
};

extern TFSearch* FSearch;

}  // namespace yve
