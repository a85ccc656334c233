// File-system services for the units. Inside the program every name is Windows-1251
// bytes; the file system speaks UTF-8. Names cross that border only here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yve {

// A Windows-1251 name as the file system's bytes. A name whose UTF-8 form does not exist
// but whose raw bytes do (an old archive copied byte for byte) keeps its raw bytes.
std::string SysName(std::string_view winName);
// A file-system name as Windows-1251. Valid UTF-8 is converted ('?' for characters the
// page cannot hold); anything else keeps its bytes, so SysName finds it again.
std::string WinName(std::string_view sysName);

bool FileExists(const std::string& winName);       // an existing entry that is not a directory
bool DirectoryExists(const std::string& winName);  // an existing directory
bool PathExists(const std::string& winName);       // anything at all

// The process's current directory (no trailing "/" except for the root); empty on failure.
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& winName);

bool RemoveFile(const std::string& winName);
// Renames; fails when the target exists (as the Windows call did).
bool RenameFile(const std::string& oldWin, const std::string& newWin);

// ---- Names ----

// The directory part of a name, with its trailing "/" ("" when there is none).
std::string ExtractFilePath(const std::string& name);
// The part after the last "/".
std::string ExtractFileName(const std::string& name);
// The full name: absolute (a relative name is taken from the current directory) and
// lexically normal ("." and ".." resolved, "//" collapsed); symbolic links are kept as
// named. A trailing "/" stays. "" stays "".
std::string ExpandFileName(const std::string& name);

// ---- Free space ----

// Bytes free for the user on the file system that holds the directory; -1 when that
// cannot be answered.
std::int64_t DiskFree(const std::string& dirWin);
// Replaces the free-space query (tests supply a fixed value); nullptr restores the
// system's. Returns the query that was in force.
using TDiskFreeFn = std::int64_t (*)(const std::string& dirWin);
TDiskFreeFn SetDiskFreeFn(TDiskFreeFn fn);

}  // namespace yve

namespace yve {
// The size of a file in bytes, or -1 when it cannot be read.
std::int64_t FileSize(const std::string& winName);
// Whether this user may open the file for reading and writing, or for reading.
bool FileIsWritable(const std::string& winName);
bool FileIsReadable(const std::string& winName);
}  // namespace yve
