#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/statvfs.h>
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

std::string ExtractFilePath(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string ExpandFileName(const std::string& name) {
    if (name.empty()) return {};
    std::string full = name;
    if (full[0] != '/') {
        const std::string cwd = GetCurrentDir();
        if (!cwd.empty()) full = (cwd.back() == '/' ? cwd : cwd + '/') + name;
    }
    // Names are bytes here; the path type only splits them at "/".
    std::string norm = std::filesystem::path(full).lexically_normal().native();
    while (norm.size() > 1 && norm[0] == '/' && norm[1] == '/') norm.erase(0, 1);
    return norm;
}

namespace {
std::int64_t SystemDiskFree(const std::string& dirWin) {
    struct statvfs vfs;
    if (dirWin.empty() || ::statvfs(SysName(dirWin).c_str(), &vfs) != 0) return -1;
    const unsigned long long max = std::numeric_limits<std::int64_t>::max();
    const unsigned long long unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    if (unit != 0 && vfs.f_bavail > max / unit) return std::int64_t(max);
    return std::int64_t(vfs.f_bavail * unit);
}

TDiskFreeFn gDiskFree = SystemDiskFree;
}  // namespace

std::int64_t DiskFree(const std::string& dirWin) { return gDiskFree(dirWin); }

TDiskFreeFn SetDiskFreeFn(TDiskFreeFn fn) {
    const TDiskFreeFn old = gDiskFree;
    gDiskFree = fn ? fn : SystemDiskFree;
    return old;
}

}  // namespace yve

namespace yve {

std::int64_t FileSize(const std::string& winName) {
    struct stat st;
    if (winName.empty() || ::stat(SysName(winName).c_str(), &st) != 0) return -1;
    return std::int64_t(st.st_size);
}

bool FileIsWritable(const std::string& winName) {
    return !winName.empty() && ::access(SysName(winName).c_str(), R_OK | W_OK) == 0;
}

bool FileIsReadable(const std::string& winName) {
    return !winName.empty() && ::access(SysName(winName).c_str(), R_OK) == 0;
}

}  // namespace yve
