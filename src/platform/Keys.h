// Keyboard and pointer as the input code sees them: Windows virtual-key codes, shift
// states as bit sets, typed characters as Windows-1251 bytes, the screen cursor, and the
// window under a point.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Geometry.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace yve {

// Shift state; as a number: bit 0 Shift, 1 Alt, 2 Ctrl, 3 Left, 4 Right, 5 Middle, 6 Double.
using TShiftState = std::uint8_t;
enum : TShiftState {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};

// Bits 0 to 6 of the number as the shift set of the keyboard and mouse.
inline TShiftState ShiftFromInt(int value) { return TShiftState(value & 0x7F); }

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A' = 65,
// '0' = 48).
enum : std::uint16_t {
    kVkBack = 8,
    kVkTab = 9,
    kVkClear = 12,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkMenu = 18,  // Alt
    kVkPause = 19,
    kVkCapital = 20,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPrior = 33,  // PgUp
    kVkNext = 34,   // PgDn
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkSelect = 41,
    kVkExecute = 43,
    kVkSnapshot = 44,
    kVkInsert = 45,
    kVkDelete = 46,
    kVkHelp = 47,
    kVkLWin = 91,
    kVkRWin = 92,
    kVkApps = 93,
    kVkSleep = 95,
    kVkNumpad0 = 96,  // .. kVkNumpad0 + 9
    kVkMultiply = 106,
    kVkAdd = 107,
    kVkSubtract = 109,
    kVkDecimal = 110,
    kVkDivide = 111,
    kVkF1 = 112,  // .. kVkF1 + 23 for F24
    kVkNumLock = 144,
    kVkScroll = 145,
    kVkOem1 = 186,       // ; :
    kVkOemPlus = 187,    // = +
    kVkOemComma = 188,   // , <
    kVkOemMinus = 189,   // - _
    kVkOemPeriod = 190,  // . >
    kVkOem2 = 191,       // / ?
    kVkOem3 = 192,       // ` ~
    kVkOem4 = 219,       // [ {
    kVkOem5 = 220,       // \ |
    kVkOem6 = 221,       // ] }
    kVkOem7 = 222,       // ' "
    kVkOem102 = 226,     // the extra key beside the left Shift
};

// The virtual key of a key event; 0 when the key has none. Character keys are named by
// their place on the keyboard (with a Russian layout active, the key of "Й" is 'Q') where
// the platform tells the place, else by the character of a US layout.
std::uint16_t VirtualKey(const QKeyEvent& event);
// The same from the parts of an event: Qt's key code, whether the key is on the keypad,
// and the X keyboard's key code (evdev code + 8; 0 when unknown).
std::uint16_t VirtualKeyOf(int qtKey, bool keypad, std::uint32_t xkbKeycode);

// The shift state of a key event: its modifiers and the mouse buttons held.
TShiftState KeyShift(const QKeyEvent& event);
// The shift state of a mouse event: modifiers, the buttons held (for a press, with the
// pressed one; for a release, without the released one), and Double for a double click.
TShiftState MouseShift(const QMouseEvent& event);
// The button that changed in a press or release.
TMouseButton MouseButtonOf(const QMouseEvent& event);
// +1 for a turn of the wheel away from the user, -1 towards, 0 for none.
int WheelDirection(const QWheelEvent& event);

// What a key event types, as Windows-1251 bytes (usually one, none for keys that type
// nothing): Enter 13, Ctrl+Enter 10, Esc 27, Backspace 8, Tab 9, Ctrl+letter its control
// code (Ctrl+A = 1), Ctrl+[ \ ] 27 28 29; text the page cannot hold becomes '?'. Alt with
// a key types nothing.
std::string TypedChars(const QKeyEvent& event);

// The pointer's position on the screen.
TPoint CursorPos();
void SetCursorPos(TPoint screen);

// An identifier of the window of this program under a screen point: the innermost widget
// there (a child such as the information panel has its own), 0 where the program has no
// window (the desktop, another program).
std::uintptr_t WindowAt(TPoint screen);
// The identifier of the top-level window under a screen point, 0 for none.
std::uintptr_t TopLevelWindowAt(TPoint screen);
// The identifier WindowAt gives for a widget.
std::uintptr_t WindowId(const QWidget* widget);

}  // namespace yve
