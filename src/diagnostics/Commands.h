// The command vocabulary: every byte the editor's interpreter understands in command
// mode, and the mode switch of the command queue. Keys, mouse gestures, menu items, the
// search form, macros and tests all speak these names; no other unit spells a command
// as a number or a character.
#pragma once

#include <cstdint>

namespace yve {

// The mode switch of the queue: always followed by one mode character.
constexpr char ESwitch = 6;
// Queue modes: commands, typed characters, parameter text.
constexpr char kModeCommand = '0';
constexpr char kModeChar = '1';
constexpr char kModeParam = '2';

enum class TCmd : std::uint8_t {
    CodePage = '$',       // menu Dos/Win/KOI/MAC/ISO: show the text in the code page named by Param
    AllowEdit = '+',      // F3, menu Read Only: allow editing
    OpenEmpty = '.',      // F2: open the file named by an empty name
    Count = ':',          // end of a typed count: repeat the next command Param times
    BackSpace = '<',      // Backspace: blank the character left of the caret
    Protect = '=',        // F3, menu Read Only: protect the text
    ToggleProtect = '?',  // protect when editable, else allow editing
    Mark = 'A',           // mouse with Shift or Ctrl, info-line hover: marker action with Param
    TextTop = 'B',        // Ctrl+PgUp: caret to line 1
    PageDown = 'D',       // PgDn
    Enter = 'E',          // Enter, menu Open, left double click: open the file under the caret
    LogMon = 'F',         // menu Log: with Param "LogMon" write the queue to MonLog.txt
    Jump = 'J',           // mouse press: caret to the line and column in Param
    TextEnd = 'K',        // Ctrl+PgDn: caret to the last line
    Macro = 'M',          // F8: end the recording, or replay the macro
    SearchPattern = 'S',  // search form: the pattern is Param
    PageUp = 'U',         // PgUp
    Back = 'X',           // Esc, menu Exit, right double click: back to the previous file
    History = 'H',        // F4, menu File > История: the visited files as a listing
    Home = 'b',           // Home: caret to column 1
    Down = 'd',           // Down
    End = 'e',            // End: caret past the line's last character
    Insert = 'i',         // Insert: insert a space at the caret
    Left = 'l',           // Left
    MacroRecord = 'm',    // Shift+F8: start recording a macro
    Right = 'r',          // Right
    SearchNext = 's',     // F7, search form: find the next occurrence
    Up = 'u',             // Up
    Delete = 'x',         // Delete: delete the character at the caret
    ShowLine = 168,       // F6: show the caret line's marks and text in a box
    SearchFlags = 207,    // search form: the search flags are Param
    Repaint = 218,        // F5: a fresh layout and paint
    Start = 221,          // Ctrl+Enter, right-left double click: start the file under the caret
    WheelUp = 226,        // wheel up: caret one line up, the text moves under it
    SearchFiles = 228,    // search form: search in files
    WheelDown = 237,      // wheel down: caret one line down, the text moves under it
    SearchFile = 239,     // search form: search the file named on the caret line
};

}  // namespace yve
