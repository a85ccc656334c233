// File-system services for the units. Inside the program every name is Windows-1251
// bytes; the file system speaks UTF-8. Names cross that border only here.
#pragma once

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

}  // namespace yve
