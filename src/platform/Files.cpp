#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/AnsiText.h"

namespace yve {

namespace {
bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool StatOf(const std::string& sys, struct stat& st) { return ::stat(sys.c_str(), &st) == 0; }
}  // namespace

std::string SysName(std::string_view winName) {
    if (IsAscii(winName)) return std::string(winName);
    std::string utf8 = WinToUtf8(winName);
    struct stat st;
    if (StatOf(utf8, st)) return utf8;
    std::string raw(winName);
    if (::lstat(raw.c_str(), &st) == 0) return raw;
    // Neither exists: the parent may be an old raw-bytes directory holding a new UTF-8 name.
    const auto slash = raw.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string rawParent = raw.substr(0, slash);
        if (::stat(WinToUtf8(rawParent).c_str(), &st) != 0 && ::stat(rawParent.c_str(), &st) == 0)
            return rawParent + WinToUtf8(std::string_view(raw).substr(slash));
    }
    return utf8;
}

std::string WinName(std::string_view sysName) {
    if (IsAscii(sysName)) return std::string(sysName);
    if (IsValidUtf8(sysName)) return Utf8ToWin(sysName);
    return std::string(sysName);
}

bool FileExists(const std::string& winName) {
    struct stat st;
    return !winName.empty() && StatOf(SysName(winName), st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& winName) {
    struct stat st;
    return !winName.empty() && StatOf(SysName(winName), st) && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& winName) {
    struct stat st;
    return !winName.empty() && ::lstat(SysName(winName).c_str(), &st) == 0;
}

std::string GetCurrentDir() {
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
    return WinName(buf.data());
}

bool SetCurrentDir(const std::string& winName) {
    return !winName.empty() && ::chdir(SysName(winName).c_str()) == 0;
}

bool RemoveFile(const std::string& winName) {
    return !winName.empty() && ::unlink(SysName(winName).c_str()) == 0;
}

bool RenameFile(const std::string& oldWin, const std::string& newWin) {
    const std::string from = SysName(oldWin);
    const std::string to = SysName(newWin);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without no-replace renames: link then unlink keeps the same guarantee.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    return ::unlink(from.c_str()) == 0;
}

}  // namespace yve
