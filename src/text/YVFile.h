// Opening and mapping files, and the small file routines the other units share. Names
// are Windows-1251, as everywhere inside the program.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TextFile.h"

namespace yve {

// What a caller of OpenMap keeps: the open file, its mapping and the view of it.
struct TMapRec {
    int FileHandle = -1;        // -1: no file open
    int MapHandle = 0;          // non-zero while a mapping exists
    char* View = nullptr;       // first byte of the mapped view
    std::int64_t Size = 0;      // bytes mapped
    int ErrCode = 0;            // 0, or 1 open, 2 mapping, 4 view
    std::string ErrText;
};

// Opens a file and maps it whole. Mode 'R': read-only, Size becomes the file size.
// 'W': read and write, mapped over rec.Size bytes (the file grows to that size; 0 means
// the file as it is). 'N': created anew (an old file is truncated) and mapped read-write
// over rec.Size bytes. On failure nothing stays open and ErrCode/ErrText tell what
// failed: 1 "Ошибка open file <name>", 2 "can't create file mapping" (an empty file
// cannot be mapped), 4 "can't create map view of file". Returns ErrCode == 0.
bool OpenMap(const std::string& name, char mode, TMapRec& rec);
// Writes a read-write view back to its file; true when it reached the disk.
bool FlushMap(const TMapRec& rec);
// Unmaps the view and closes the file; the record is cleared except for its error.
void CloseMap(TMapRec& rec);

// Binds the variable to the name; mode 0 then opens it for reading, mode 1 creates it
// for writing, any other mode only binds. False when the file cannot be opened.
bool OpenText(TTextFile& file, int mode, const std::string& name);

void DeleteIfExists(const std::string& name);
// Deletes the file when it holds fewer than three bytes.
void DeleteIfTiny(const std::string& name);
// Renames oldName to newName, replacing newName; nothing happens when oldName does not
// exist. True when the file now has the new name.
bool RenameOver(const std::string& oldName, const std::string& newName);
// The name bound to the variable, or "" when it was never bound.
std::string TextFileName(const TTextFile& file);
// The path with a trailing "/", unless it is empty or already ends with one.
std::string AddSlash(const std::string& path);

}  // namespace yve
