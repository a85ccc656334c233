// File-system services for the units. Inside the program every name is Windows-1251
// bytes; the file system speaks UTF-8 (or any bytes at all). Names cross that border
// only here, and exactly: every name on disk has one spelling inside that converts back
// to exactly its bytes.
//
// The spelling inside: a character that Windows-1251 holds is itself. Everything else is
// a visible escape in the C manner, with upper-case hexadecimal digits:
//   \uXXXX      a character outside Windows-1251 (Greek, CJK ...): "\u03A9"
//   \UXXXXXXXX  one beyond U+FFFF (emoji): "\U0001F600"
//   \xXX        a control byte, a byte that is not UTF-8, and the four characters that
//               links and the registry's tables cannot carry: '"' '*' '?' '|'
//   \x20        a blank at either end of a name (links and tables trim blanks there)
//   \\          the backslash itself
// Reading a spelling back, a backslash that does not start one of these escapes stands for
// itself; an escape never yields "/" or a zero byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace yve {

// A name inside the program (Windows-1251, escapes decoded) as the file system's bytes.
std::string SysName(std::string_view winName);
// A file-system name (a single name or a whole path) as its one spelling inside.
std::string WinName(std::string_view sysName);

bool FileExists(const std::string& winName);       // an existing entry that is not a directory
bool DirectoryExists(const std::string& winName);  // an existing directory
bool PathExists(const std::string& winName);       // anything at all

// The process's current directory (no trailing "/" except for the root); empty on failure.
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& winName);

bool RemoveFile(const std::string& winName);
// Whether this user may create and remove entries in the directory (an existing one).
bool DirIsWritable(const std::string& winName);
// Makes the directory and any missing parents, private to the user; true when it exists
// afterwards.
bool ForceDirectories(const std::string& winName);
// Removes an empty directory.
bool RemoveDir(const std::string& winName);
// Renames; fails when the target exists (as the Windows call did).
bool RenameFile(const std::string& oldWin, const std::string& newWin);
// Copies a file's bytes to a new file; fails (and writes nothing) when the target exists.
bool CopyFileNew(const std::string& fromWin, const std::string& toWin);

// ---- Names ----

// The directory part of a name, with its trailing "/" ("" when there is none).
std::string ExtractFilePath(const std::string& name);
// The part after the last "/".
std::string ExtractFileName(const std::string& name);
// The extension of the file-name part, from its last "." on; "" when it has none.
std::string ExtractFileExt(const std::string& name);
// The full name: absolute (a relative name is taken from the current directory) and
// lexically normal ("." and ".." resolved, "//" collapsed); symbolic links are kept as
// named. A trailing "/" stays. "" stays "".
std::string ExpandFileName(const std::string& name);
// The full form of a file name: absolute and lexically normal.
std::string ExpandName(const std::string& fileName);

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
