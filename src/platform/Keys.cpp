/*
 * Turns Qt keyboard, mouse and wheel events into the Windows-style codes the input code works
 * with: virtual-key numbers, shift-state bit sets and typed bytes. VirtualKey decides whether the
 * event's native scan code is an X key code, then hands the parts to VirtualKeyOf. VirtualKeyOf
 * tries, in order, the keypad table, the named-key table, the function keys, the key's place on
 * the keyboard, and finally the US-layout character. TypedChars uses VirtualKey for Ctrl
 * combinations, so control codes follow the physical key. The rest reads and moves the screen
 * cursor and names the widget under a point by its address.
 */
#include "platform/Keys.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/AnsiText.h"

namespace yve {

namespace {

// One row of the translation tables: a Qt key code and the virtual key it becomes.
struct TKeyPair {
    int Qt;
    std::uint16_t Vk;
};

// Keys that type no character (or whose character does not name them).
constexpr TKeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, kVkBack},   {Qt::Key_Tab, kVkTab},
    {Qt::Key_Backtab, kVkTab},      {Qt::Key_Clear, kVkClear},
    {Qt::Key_Return, kVkReturn},    {Qt::Key_Enter, kVkReturn},
    {Qt::Key_Shift, kVkShift},      {Qt::Key_Control, kVkControl},
    {Qt::Key_Alt, kVkMenu},         {Qt::Key_AltGr, kVkMenu},
    {Qt::Key_Pause, kVkPause},      {Qt::Key_CapsLock, kVkCapital},
    {Qt::Key_Escape, kVkEscape},    {Qt::Key_Space, kVkSpace},
    {Qt::Key_PageUp, kVkPrior},     {Qt::Key_PageDown, kVkNext},
    {Qt::Key_End, kVkEnd},          {Qt::Key_Home, kVkHome},
    {Qt::Key_Left, kVkLeft},        {Qt::Key_Up, kVkUp},
    {Qt::Key_Right, kVkRight},      {Qt::Key_Down, kVkDown},
    {Qt::Key_Select, kVkSelect},    {Qt::Key_Execute, kVkExecute},
    {Qt::Key_Print, kVkSnapshot},   {Qt::Key_Insert, kVkInsert},
    {Qt::Key_Delete, kVkDelete},    {Qt::Key_Help, kVkHelp},
    {Qt::Key_Meta, kVkLWin},        {Qt::Key_Super_L, kVkLWin},
    {Qt::Key_Super_R, kVkRWin},     {Qt::Key_Menu, kVkApps},
    {Qt::Key_Sleep, kVkSleep},      {Qt::Key_NumLock, kVkNumLock},
    {Qt::Key_ScrollLock, kVkScroll},
};

// Keypad keys that type a character.
constexpr TKeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, kVkMultiply}, {Qt::Key_Plus, kVkAdd},      {Qt::Key_Minus, kVkSubtract},
    {Qt::Key_Period, kVkDecimal},    {Qt::Key_Comma, kVkDecimal}, {Qt::Key_Slash, kVkDivide},
};

// The key of a US layout that types an ASCII character, shifted or not.
std::uint16_t VkOfAscii(int c) {
    // Lower case is folded first, so 'a' (97) becomes 'A' (65) and both cases give the same key.
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::uint16_t(c);
    switch (c) {
        case '!': return '1';
        case '@': return '2';
        case '#': return '3';
        case '$': return '4';
        case '%': return '5';
        case '^': return '6';
        case '&': return '7';
        case '*': return '8';
        case '(': return '9';
        case ')': return '0';
        case ';': case ':': return kVkOem1;
        case '=': case '+': return kVkOemPlus;
        case ',': case '<': return kVkOemComma;
        case '-': case '_': return kVkOemMinus;
        case '.': case '>': return kVkOemPeriod;
        case '/': case '?': return kVkOem2;
        case '`': case '~': return kVkOem3;
        case '[': case '{': return kVkOem4;
        case '\\': case '|': return kVkOem5;
        case ']': case '}': return kVkOem6;
        case '\'': case '"': return kVkOem7;
        default: return 0;
    }
}

// The key at an evdev position of a PC keyboard, as a US layout names it.
std::uint16_t VkOfEvdev(std::uint32_t code) {
    // Each string lists one keyboard row in evdev order, so the code minus the row's first code
    // indexes it.
    static constexpr char kRowDigits[] = "1234567890";
    static constexpr char kRowQ[] = "QWERTYUIOP";
    static constexpr char kRowA[] = "ASDFGHJKL";
    static constexpr char kRowZ[] = "ZXCVBNM";
    // Codes 2 to 11 are the digit row: code 2 gives kRowDigits[0] = '1', and code 11 gives
    // kRowDigits[9] = '0'.
    if (code >= 2 && code <= 11) return std::uint16_t(kRowDigits[code - 2]);
    if (code >= 16 && code <= 25) return std::uint16_t(kRowQ[code - 16]);
    if (code >= 30 && code <= 38) return std::uint16_t(kRowA[code - 30]);
    if (code >= 44 && code <= 50) return std::uint16_t(kRowZ[code - 44]);
    switch (code) {
        case 12: return kVkOemMinus;
        case 13: return kVkOemPlus;
        case 26: return kVkOem4;
        case 27: return kVkOem6;
        case 39: return kVkOem1;
        case 40: return kVkOem7;
        case 41: return kVkOem3;
        case 43: return kVkOem5;
        case 51: return kVkOemComma;
        case 52: return kVkOemPeriod;
        case 53: return kVkOem2;
        case 86: return kVkOem102;
        default: return 0;
    }
}

// Whether the platform's native scan code is the X keyboard's key code.
bool ScanCodesAreXkb() {
    // Only on these platforms is nativeScanCode taken as an X key code. Elsewhere VirtualKey
    // passes 0, and character keys fall back to the US-layout character.
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("xcb") || name.startsWith(QLatin1String("wayland"));
}

// Builds a TShiftState from Qt's keyboard modifiers. The Meta and Keypad modifiers add no bit.
TShiftState ModifierBits(Qt::KeyboardModifiers m) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    return s;
}

// Builds the mouse-button part of a TShiftState. Buttons other than left, right and middle add
// nothing.
TShiftState ButtonBits(Qt::MouseButtons b) {
    TShiftState s = 0;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

}  // namespace

// The keypad flag is checked first so that keypad digits and operators get their own codes. A
// keypad key missing from that table, such as Enter or an arrow with NumLock off, still falls
// through to the named table.
std::uint16_t VirtualKeyOf(int qtKey, bool keypad, std::uint32_t xkbKeycode) {
    if (keypad) {
        // Keypad digits map in order: Qt::Key_7 on the keypad gives kVkNumpad0 + 7 = 103.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return std::uint16_t(kVkNumpad0 + (qtKey - Qt::Key_0));
        for (const TKeyPair& k : kKeypadKeys)
            if (k.Qt == qtKey) return k.Vk;
    }
    // Reached for every key that is not a keypad digit or operator; a non-keypad '*' or '+' is not
    // in this table and goes on to the character steps.
    for (const TKeyPair& k : kNamedKeys)
        if (k.Qt == qtKey) return k.Vk;
    // Function keys are consecutive in both numberings: F5 gives kVkF1 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return std::uint16_t(kVkF1 + (qtKey - Qt::Key_F1));
    // A character key: by its place when known, so that every layout gives the same keys.
    if (qtKey > 0x20 && qtKey < 0x01000000) {
        // An X key code is the evdev code plus 8, and 0 means unknown. Key code 24 gives evdev 16,
        // which is 'Q' even when a Cyrillic layout types another letter there. A position missing
        // from VkOfEvdev returns 0 and falls through to the character.
        if (xkbKeycode > 8)
            if (const std::uint16_t vk = VkOfEvdev(xkbKeycode - 8)) return vk;
        // Only ASCII characters have a US-layout key; any other character without a known position
        // gives 0.
        if (qtKey < 0x80) return VkOfAscii(qtKey);
    }
    return 0;
}

std::uint16_t VirtualKey(const QKeyEvent& event) {
    // Outside xcb and Wayland the scan code has another meaning, so 0 is passed to mean unknown.
    const std::uint32_t xkb = ScanCodesAreXkb() ? event.nativeScanCode() : 0;
    return VirtualKeyOf(event.key(), event.modifiers().testFlag(Qt::KeypadModifier), xkb);
}

TShiftState KeyShift(const QKeyEvent& event) {
    // A key event carries no button state, so the buttons held are read from the application at
    // the time of the call.
    return ModifierBits(event.modifiers()) | ButtonBits(QGuiApplication::mouseButtons());
}

TShiftState MouseShift(const QMouseEvent& event) {
    TShiftState s = ModifierBits(event.modifiers()) | ButtonBits(event.buttons());
    // A double click also sets ssDouble (64), on top of the modifiers and buttons.
    if (event.type() == QEvent::MouseButtonDblClick) s |= ssDouble;
    return s;
}

// Any other button, including none, is reported as the left one.
TMouseButton MouseButtonOf(const QMouseEvent& event) {
    switch (event.button()) {
        case Qt::RightButton: return mbRight;
        case Qt::MiddleButton: return mbMiddle;
        default: return mbLeft;
    }
}

int WheelDirection(const QWheelEvent& event) {
    QPoint delta = event.angleDelta();
    // Qt marks deltas that the system reversed for natural scrolling. Negating them restores the
    // physical direction.
    if (event.inverted()) delta = -delta;
    // Vertical motion wins; horizontal is used only when there is none. For example, y = 120 gives
    // 1, and y = 0 with x = -120 gives -1.
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

std::string TypedChars(const QKeyEvent& event) {
    const Qt::KeyboardModifiers m = event.modifiers();
    const bool ctrl = m.testFlag(Qt::ControlModifier);
    const bool alt = m.testFlag(Qt::AltModifier);
    const bool shift = m.testFlag(Qt::ShiftModifier);
    const int key = event.key();
    // Ctrl+Alt is let through, so it still reaches the text step below.
    if (alt && !ctrl) return {};  // Alt with a key belongs to the menu

    if (key == Qt::Key_Escape) return "\x1b";
    // Only Ctrl without Alt changes Enter to 10. Ctrl+Alt+Enter still gives 13.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return std::string(1, ctrl && !alt ? '\n' : '\r');
    // Ctrl+Backspace gives 127 (DEL); plain Backspace gives 8.
    if (key == Qt::Key_Backspace) return std::string(1, ctrl && !alt ? '\x7f' : '\b');
    // Ctrl+Tab types nothing. Tab with or without Shift types 9.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return ctrl ? std::string() : "\t";

    if (ctrl && !alt) {
        // Control codes come from the key, whatever the layout types.
        const std::uint16_t vk = VirtualKey(event);
        // Ctrl+letter gives the letter's place in the alphabet: Ctrl+C has vk 67, and 67 - 65 + 1
        // = 3.
        if (vk >= 'A' && vk <= 'Z') return std::string(1, char(vk - 'A' + 1));
        switch (vk) {
            case kVkOem4: return "\x1b";
            case kVkOem5: return "\x1c";
            case kVkOem6: return "\x1d";
            // Only Ctrl+Shift+6 types 30; Ctrl+6 without Shift types nothing. The Minus key
            // behaves the same way with 31.
            case '6': return shift ? "\x1e" : "";
            case kVkOemMinus: return shift ? "\x1f" : "";
            case kVkSpace: return " ";
            default: return {};
        }
    }

    // Printable text only: keys such as Delete type control characters of their own.
    QString printable;
    // Drops control characters (below 0x20, and 0x7f) from the event's text before it is converted
    // to Windows-1251 bytes.
    for (const QChar c : event.text())
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f) printable += c;
    return Utf8ToWin(printable.toUtf8().toStdString());
}

TPoint CursorPos() {
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

void SetCursorPos(TPoint screen) { QCursor::setPos(screen.X, screen.Y); }

// The result is the address of the widget Qt reports at that point, as WindowId gives it.
std::uintptr_t WindowAt(TPoint screen) {
    return WindowId(QApplication::widgetAt(QPoint(screen.X, screen.Y)));
}

std::uintptr_t TopLevelWindowAt(TPoint screen) {
    return WindowId(QApplication::topLevelAt(QPoint(screen.X, screen.Y)));
}

// A widget's address serves as its identifier, so the same widget always gives the same number
// while it exists.
std::uintptr_t WindowId(const QWidget* widget) { return reinterpret_cast<std::uintptr_t>(widget); }

}  // namespace yve
