/*
 * Checks how Qt input events become the program's Windows-style key codes, typed Windows-1251
 * bytes, shift-state bits, mouse buttons and wheel directions. It also covers moving the cursor
 * and finding the window under a screen point. Key events come from the Key helper as plain key
 * presses with optional modifiers and text. The mouse and wheel events are built directly with
 * chosen buttons, modifiers and deltas.
 */
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <string>

#include "platform/AnsiText.h"

using namespace yve;

namespace {

// Builds a press event with no native scan data, so only the Qt key, modifiers and text can guide
// the conversion.
QKeyEvent Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    return QKeyEvent(QEvent::KeyPress, key, mods, text);
}

}  // namespace

TEST(Keys, QtKeysBecomeVirtualKeys) {
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Mods;
        std::uint16_t Vk;
    };
    // The expected numbers are Windows virtual-key codes. Modifiers mostly do not change the code,
    // but KeypadModifier does for digits and minus: keypad 0 is 96, and keypad minus is 109
    // instead of 189. Shifted punctuation maps back to its unshifted key, so "!" gives '1'.
    const TCase cases[] = {
        {Qt::Key_Left, Qt::NoModifier, 37},       {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_PageUp, Qt::ControlModifier, 33}, {Qt::Key_PageDown, Qt::NoModifier, 34},
        {Qt::Key_Home, Qt::KeypadModifier, 36},    {Qt::Key_Insert, Qt::NoModifier, 45},
        {Qt::Key_Delete, Qt::NoModifier, 46},      {Qt::Key_F2, Qt::NoModifier, 113},
        {Qt::Key_F9, Qt::NoModifier, 120},         {Qt::Key_F8, Qt::ShiftModifier, 119},
        {Qt::Key_Return, Qt::NoModifier, 13},      {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27},      {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Shift, Qt::ShiftModifier, 16},    {Qt::Key_Control, Qt::ControlModifier, 17},
        {Qt::Key_A, Qt::NoModifier, 'A'},          {Qt::Key_0, Qt::NoModifier, '0'},
        {Qt::Key_9, Qt::NoModifier, '9'},          {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
        {Qt::Key_Minus, Qt::NoModifier, 189},      {Qt::Key_Underscore, Qt::ShiftModifier, 189},
        {Qt::Key_BracketLeft, Qt::NoModifier, 219}, {Qt::Key_0, Qt::KeypadModifier, 96},
        {Qt::Key_7, Qt::KeypadModifier, 103},      {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {0x0419, Qt::NoModifier, 0},  // "Й" with no place known
    };
    // A Cyrillic key without a physical position has no known virtual key and yields 0; the next
    // test supplies that position.
    for (const TCase& c : cases) {
        const QKeyEvent e = Key(c.Key, c.Mods);
        EXPECT_EQ(VirtualKey(e), c.Vk) << std::hex << c.Key;
    }
}

TEST(Keys, CharacterKeysAreNamedByTheirPlaceWhenItIsKnown) {
    struct TCase {
        int Key;
        std::uint32_t Xkb;  // evdev code + 8
        std::uint16_t Vk;
    };
    const TCase cases[] = {
        {0x0419, 16 + 8, 'Q'},      // Й
        {0x0424, 30 + 8, 'A'},      // Ф
        {0x042E, 52 + 8, 190},      // Ю sits on "."
        {0x0401, 41 + 8, 192},      // Ё sits on "`"
        {Qt::Key_Z, 21 + 8, 'Y'},   // a German layout: the key in the place of Y
        {Qt::Key_1, 2 + 8, '1'},
        {Qt::Key_Left, 30 + 8, 37},  // named keys keep their names
        {Qt::Key_A, 0, 'A'},         // no place: the character decides
    };
    // The second argument is false in every case here; when Xkb is 0, VirtualKeyOf falls back to
    // the character itself.
    for (const TCase& c : cases) EXPECT_EQ(VirtualKeyOf(c.Key, false, c.Xkb), c.Vk) << std::hex << c.Key;
}

TEST(Keys, KeysTypeWindows1251Bytes) {
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Mods;
        QString Text;
        std::string Typed;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, none = Qt::NoModifier;
    // Ctrl with a letter gives the control byte even when Qt supplies no text: Z is the 26th
    // letter, so 0x1a, and M gives 0x0d. Ctrl+Return is turned into a line feed. Alt combinations,
    // Ctrl with a digit, Delete and the navigation and function keys type nothing. The "_w"
    // literal gives the expected Windows-1251 bytes for Cyrillic. A character with no byte in that
    // page, such as the CJK one here, is typed as "?".
    const TCase cases[] = {
        {Qt::Key_Return, none, "\r", "\r"},
        {Qt::Key_Return, ctrl, "\r", "\n"},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", "\r"},
        {Qt::Key_Return, Qt::ShiftModifier, "\r", "\r"},
        {Qt::Key_Escape, none, "\x1b", "\x1b"},
        {Qt::Key_Backspace, none, "\b", "\b"},
        {Qt::Key_Tab, none, "\t", "\t"},
        {Qt::Key_A, ctrl, "\x01", "\x01"},
        {Qt::Key_Z, ctrl | Qt::ShiftModifier, "", "\x1a"},
        {Qt::Key_M, ctrl, "", "\r"},
        {Qt::Key_BracketLeft, ctrl, "", "\x1b"},
        {Qt::Key_1, ctrl, "1", ""},
        {Qt::Key_A, none, "a", "a"},
        {Qt::Key_A, Qt::ShiftModifier, "A", "A"},
        {Qt::Key_A, Qt::AltModifier, "a", ""},
        {Qt::Key_Space, none, " ", " "},
        {0x0419, none, "й", "й"_w},
        {0x0401, Qt::ShiftModifier, "Ё", "Ё"_w},
        {0x20AC, none, "€", "\x88"},
        {0x4E2D, none, "中", "?"},
        {Qt::Key_Delete, none, "\x7f", ""},
        {Qt::Key_Left, none, "", ""},
        {Qt::Key_F5, none, "", ""},
    };
    for (const TCase& c : cases) {
        const QKeyEvent e = Key(c.Key, c.Mods, c.Text);
        EXPECT_EQ(TypedChars(e), c.Typed) << std::hex << c.Key << " " << c.Text.toStdString();
    }
}

TEST(Keys, ShiftStatesOfKeysAndMouseEvents) {
    // Only the keyboard bits are compared, so any mouse bits that KeyShift might set do not
    // matter.
    const TShiftState keyBits = ssShift | ssAlt | ssCtrl;
    EXPECT_EQ(KeyShift(Key(Qt::Key_PageUp, Qt::ControlModifier)) & keyBits, ssCtrl);
    EXPECT_EQ(KeyShift(Key(Qt::Key_F8, Qt::ShiftModifier | Qt::AltModifier)) & keyBits, ssShift | ssAlt);

    const QPointF at(10, 20), global(110, 220);
    const QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton,
                            Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    // MouseShift merges modifier bits with every button still held, while MouseButtonOf reports
    // only the button that caused the event.
    EXPECT_EQ(MouseShift(press), ssShift | ssCtrl | ssLeft | ssRight);
    EXPECT_EQ(MouseButtonOf(press), mbRight);

    const QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton,
                              Qt::NoModifier);
    // On a release with nothing held and no modifiers, no bit remains set.
    EXPECT_EQ(MouseShift(release), 0);

    const QMouseEvent dbl(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
    // A double click adds ssDouble on top of the held button.
    EXPECT_EQ(MouseShift(dbl), ssLeft | ssDouble);
    EXPECT_EQ(MouseButtonOf(dbl), mbLeft);

    const QMouseEvent middle(QEvent::MouseButtonPress, at, global, Qt::MiddleButton, Qt::MiddleButton,
                             Qt::AltModifier);
    EXPECT_EQ(MouseShift(middle), ssAlt | ssMiddle);
    EXPECT_EQ(MouseButtonOf(middle), mbMiddle);
}

TEST(Keys, WheelTurnsUpOrDown) {
    // Only the vertical angle delta is given. The sign alone decides the direction, so -15 counts
    // as a full step down, and an inverted event flips it.
    const auto wheel = [](int dy, bool inverted) {
        const QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, inverted);
        return WheelDirection(e);
    };
    EXPECT_EQ(wheel(120, false), 1);
    EXPECT_EQ(wheel(-15, false), -1);
    EXPECT_EQ(wheel(120, true), -1);
    // No vertical movement means no direction.
    EXPECT_EQ(wheel(0, false), 0);
}

TEST(Keys, CursorAndTheWindowUnderAPoint) {
    SetCursorPos(TPoint{123, 45});
    // The cursor position reads back exactly what was set.
    EXPECT_EQ(CursorPos(), (TPoint{123, 45}));

    QWidget top;
    top.setGeometry(200, 150, 300, 200);
    QWidget panel(&top);
    // The panel fills the bottom 30 pixels of top's 300x200 area, so local (50, 50) in top lies
    // outside the panel.
    panel.setGeometry(0, 170, 300, 30);
    top.show();
    const QPoint onPanel = panel.mapToGlobal(QPoint(5, 5));
    const QPoint onTop = top.mapToGlobal(QPoint(50, 50));

    // WindowAt returns the innermost widget under the point, while TopLevelWindowAt climbs to the
    // window that holds it.
    EXPECT_EQ(WindowAt(TPoint{onPanel.x(), onPanel.y()}), WindowId(&panel));
    EXPECT_EQ(WindowAt(TPoint{onTop.x(), onTop.y()}), WindowId(&top));
    EXPECT_EQ(TopLevelWindowAt(TPoint{onPanel.x(), onPanel.y()}), WindowId(&top));
    const QPoint outside = top.mapToGlobal(QPoint(-20, -20));
    // A point beyond the top window's frame finds nothing, which is 0.
    EXPECT_EQ(WindowAt(TPoint{outside.x(), outside.y()}), 0u);
    // A real widget's id is never 0, so 0 can be read as "no window".
    EXPECT_NE(WindowId(&top), 0u);
}
