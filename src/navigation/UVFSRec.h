// The records of the visited-file registry: one TVFSFileRec per distinct file ever
// shown, one TVFSStackRec per distinct way of arriving at a file (a visit), and the
// position record LastPos that a visit keeps of where the user last stood in it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Geometry.h"

namespace yve {

// Registry times: tenths of a second since 1 January 2000, 00:00 local time; 0 = never.
// 32 bits ran out in 2013, so the count is 64-bit.
using TRegTime = std::uint64_t;
// The file system's packed date-time of a file (DOS layout, local time); 0 = unknown.
using TFileTime = std::uint32_t;

// Bits of the editor's mode byte, which a visit carries in its position record.
enum : int { mbEdit = 1, mbCarried5 = 5, mbWriteProtected = 6, mbCarried7 = 7 };

// The letter that shows a mode byte (on the information line and in Stack.txt), and back.
char ModeLetter(std::uint8_t mode);
std::uint8_t ModeFromLetter(char letter);

// Where the user stood in a visit, copied whole between the registry and the editor.
struct TLastPos {
    std::int32_t IStr = 0;  // line
    std::int32_t JPos = 0;  // column
    std::int32_t KPg = 0;   // page
    std::uint8_t Mode = 0;  // the editor's mode byte
    TPoint furnax;          // the frame's scroll offsets
    TPoint Frame;           // the frame's width and height
    friend bool operator==(const TLastPos&, const TLastPos&) = default;
};

// What the registry needs of the editor and its main window. The editor lends one;
// without it the registry works on its own (no caption, an empty frame size).
class TFilerHost {
public:
    virtual ~TFilerHost() = default;
    // The editor's position now: caret line, column and page, mode byte, the frame's
    // scroll offsets and size.
    virtual TLastPos CurrentPos() const = 0;
    // Width and height of the clipping box of the main window's canvas.
    virtual TPoint ClipSize() const = 0;
    // Sets the main window's caption (Windows-1251).
    virtual void SetCaption(const std::string& caption) = 0;
};

// One file the editor has shown.
class TVFSFileRec {
public:
    std::uint32_t IDFile = 0;
    std::string Path;  // directory, with its trailing "/"
    std::string Name;  // file name with extension
    TFileTime TimeFile = 0;
    TRegTime TimeEnter = 0;
    TRegTime TimeEsc = 0;
    TRegTime TimeOnAir = 0;  // total time shown, over all stays
    std::uint32_t Count = 0;  // enterings, returns included
    std::uint64_t Size = 0;   // bytes
    std::uint8_t Present = 1; // 0 once the file was found missing
    int IStack = 0;           // the file's most recent visit (index), 0 = none

    std::string FullName() const { return Path + Name; }
};

// The far end of a visit's link to its parent or to its last child.
struct TStackLink {
    std::uint32_t IDStack = 0;  // 0 = none
    std::uint32_t IDFile = 0;
    TLastPos LastPos;           // the linked visit's position when the link was made
};

// One way of arriving at a file: the pair (file, parent visit).
class TVFSStackRec {
public:
    explicit TVFSStackRec(TFilerHost* owner = nullptr) : Owner(owner) {}

    std::uint32_t IDStack = 0;
    std::uint32_t IDFile = 0;
    int IFile = 0;
    TFileTime TimeFile = 0;
    std::uint64_t Size = 0;
    TLastPos LastPos;
    TStackLink Parent;  // Parent.IDStack is also the key under which the visit is found again
    int IParent = 0;
    TStackLink Child;   // the last child visit that was returned from
    int IChild = 0;
    std::uint32_t CaseEntering = 0;  // 1: last made current by entering; 0: by returning
    TRegTime TimeCreate = 0;
    TRegTime TimeEnter = 0;
    TRegTime TimeEsc = 0;
    TRegTime TimeOnAir = 0;
    std::uint32_t CountEnter = 0;
    std::uint32_t CountReturn = 0;
    int IPrev = 0;  // the file's previous visit when this one was made, 0 = first visit
    TFilerHost* Owner = nullptr;  // not owned
};

}  // namespace yve
