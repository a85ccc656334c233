// The whole editor on a hand-run clock, driven through the real main window with
// synthesized key and mouse events, and the command bytes those events leave in the queue.
#pragma once

#include <QCoreApplication>
#include <utility>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <string>

#include "app/UMain.h"
#include "diagnostics/UMon.h"
#include "editor/UEd.h"
#include "platform/Keys.h"
#include "platform/Time.h"
#include "support/EditorHarness.h"
#include "util/UClock.h"

namespace yve::test {

// The name of a command byte outside printable ASCII, as the queue listings show it.
inline std::string HighCommandName(std::uint8_t b) {
    static const std::pair<TCmd, const char*> names[] = {
        {TCmd::ShowLine, "ShowLine"}, {TCmd::SearchFlags, "SearchFlags"}, {TCmd::Repaint, "Repaint"},
        {TCmd::Start, "Start"},       {TCmd::WheelUp, "WheelUp"},         {TCmd::SearchFiles, "SearchFiles"},
        {TCmd::WheelDown, "WheelDown"}, {TCmd::SearchFile, "SearchFile"},
    };
    for (const auto& [c, name] : names)
        if (std::uint8_t(c) == b) return name;
    return std::to_string(b);
}

// The queue's bytes from entry `from` on, with the write mode `mode` in force there:
// commands as they are (command bytes outside printable ASCII by name in < >), parameter
// text in [ ], typed characters in { }.
inline std::string DecodeQueue(const TMonLog& mon, std::size_t from, char mode) {
    std::string out;
    bool open = false;  // a bracket of the current mode is open
    auto close = [&] {
        if (open) out += mode == kModeParam ? ']' : '}';
        open = false;
    };
    auto openIn = [&] {
        if (open || mode == kModeCommand) return;
        out += mode == kModeParam ? '[' : '{';
        open = true;
    };
    for (std::size_t i = from; i < mon.Entries.size(); ++i) {
        const std::uint8_t b = mon.ByteAt(i);
        if (b == std::uint8_t(ESwitch) && i + 1 < mon.Entries.size()) {
            close();
            mode = char(mon.ByteAt(++i));
            if (mode == kModeParam) openIn();  // shows an empty parameter too
            continue;
        }
        openIn();
        if ((b >= 32 && b < 127) || mode != kModeCommand)
            out += char(b);
        else
            out += "<" + HighCommandName(b) + ">";
    }
    close();
    return out;
}

class TInputTest : public TEditorTest {
protected:
    TManualTime Time{TDateTime{2026, 12, 12, 10, 0, 0, 0}};
    TScopedTimeSource Installed{Time};

    void StartEditor() {
        Start();
        Mark();
    }
    // Forgets what was queued so far.
    void Mark() {
        from_ = Ed->Mon->Entries.size();
        mode_ = Ed->Mon->WriteMode;
    }
    // What was queued since the last Mark, and marks again.
    std::string Queued() {
        const std::string s = DecodeQueue(*Ed->Mon, from_, mode_);
        Mark();
        return s;
    }
    // Leaves the queued bytes unread (nothing is executed) until the next tick runs them.
    void HoldQueue() { EdForm->QueueHeld = true; }

    // The period of the main window's timer: no task runs more often.
    static constexpr std::uint32_t kTickMs = 10;
    // The clock moves on as the real timer drives it: one tick every 10 ms, for as many
    // ticks as it takes to cover ms (RunFor(1) is the next tick).
    void RunFor(std::uint32_t ms) {
        for (std::uint32_t t = 0; t < ms; t += kTickMs) {
            Time.Advance(kTickMs);
            Tick();
        }
    }

    static void Send(QObject* to, QEvent& e) { QCoreApplication::sendEvent(to, &e); }

    void KeyDown(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        Send(EdForm, e);
    }
    void KeyUp(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyRelease, key, mods);
        Send(EdForm, e);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        KeyDown(key, mods, text);
        KeyUp(key, mods);
    }

    // A mouse event at a client point of the main window; the pointer is put there first.
    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at,
               Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* on = nullptr) {
        if (!on) on = EdForm;
        const QPoint global = on->mapToGlobal(at);
        SetCursorPos(TPoint{global.x(), global.y()});
        Qt::MouseButtons held = Qt::NoButton;
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held = button;
        if (type == QEvent::MouseButtonRelease) held = Qt::NoButton;
        if (type == QEvent::MouseMove) held = button, button = Qt::NoButton;
        QMouseEvent e(type, QPointF(at), QPointF(global), button, held, mods);
        Send(on, e);
    }
    void Click(Qt::MouseButton button, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, button, at, mods);
        Mouse(QEvent::MouseButtonRelease, button, at, mods);
    }

private:
    std::size_t from_ = 0;
    char mode_ = kModeCommand;
};

}  // namespace yve::test
