/*
 * Converts names between the program's Windows-1251 spelling and the file system's bytes, and
 * wraps POSIX and std::filesystem calls that take names in that spelling. WinName splits a path at
 * "/" and escapes each component. SysName walks a spelling byte by byte, decoding escapes and
 * mapping high bytes to UTF-8. The other calls convert with SysName just before the system call,
 * and most refuse an empty name without touching the system. Free space is queried through a
 * replaceable function pointer.
 */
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

bool StatOf(const std::string& sys, struct stat& st) { return ::stat(sys.c_str(), &st) == 0; }

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHex(std::string& out, char32_t v, int digits) {
    for (int k = digits - 1; k >= 0; --k) out += kHex[(v >> (4 * k)) & 15];
}

void AppendByteEscape(std::string& out, unsigned char b) {
    out += "\\x";
    AppendHex(out, b, 2);
}

// Characters that a link in a text or a cell of the registry's tables cannot carry.
bool IsLinkSeparator(char32_t cp) { return cp == '"' || cp == '*' || cp == '?' || cp == '|'; }

// One name (no "/") as its spelling inside.
void AppendWinComponent(std::string& out, std::string_view name) {
    // Blanks before the first or after the last non-blank are escaped so that trimming cannot
    // alter the name: " a " becomes "\x20a\x20", and in an all-blank name every blank is escaped.
    const std::size_t first = name.find_first_not_of(' ');
    const std::size_t last = name.find_last_not_of(' ');
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t at = i;
        const char32_t cp = detail::DecodeUtf8(name, i);
        // A byte that does not start valid UTF-8 is escaped on its own so that it can return
        // unchanged through SysName.
        if (cp == detail::kBadUtf8) {
            AppendByteEscape(out, static_cast<unsigned char>(name[at]));
        } else if (cp == '\\') {
            // Doubled, because a single backslash would start an escape when the spelling is read
            // back.
            out += "\\\\";
        } else if (cp < 0x20 || cp == 0x7F || IsLinkSeparator(cp) ||
                   (cp == ' ' && (first == std::string_view::npos || at < first || at > last))) {
            // Every code point reaching this branch is ASCII, so the byte cast is exact.
            AppendByteEscape(out, static_cast<unsigned char>(cp));
        } else if (const int b = detail::UnicodeToWin1251(cp); b >= 0) {
            out += static_cast<char>(b);
        } else if (cp <= 0xFFFF) {
            out += "\\u";
            AppendHex(out, cp, 4);
        } else {
            out += "\\U";
            AppendHex(out, cp, 8);
        }
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The value of n hex digits at s[at], or -1.
long long HexAt(std::string_view s, std::size_t at, int n) {
    if (at + n > s.size()) return -1;
    long long v = 0;
    for (int k = 0; k < n; ++k) {
        const int d = HexValue(s[at + k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// Decodes the escape at s[i] (a backslash) into out and advances i; false when there is
// none, and the backslash then stands for itself.
bool DecodeEscape(std::string_view s, std::size_t& i, std::string& out) {
    if (i + 1 >= s.size()) return false;
    const char kind = s[i + 1];
    if (kind == '\\') {
        out += '\\';
        i += 2;
        return true;
    }
    const int digits = kind == 'x' ? 2 : kind == 'u' ? 4 : kind == 'U' ? 8 : 0;
    if (digits == 0) return false;
    const long long v = HexAt(s, i + 2, digits);
    // Zero, bad digits and "/" are refused so that an escape never adds a separator or a
    // terminator; the caller then copies the backslash as itself.
    if (v <= 0 || v == '/') return false;
    if (kind == 'x') {
        out += static_cast<char>(v);
    } else {
        // Surrogates and values past U+10FFFF have no UTF-8 form, so they stay literal.
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
        AppendUtf8(out, char32_t(v));
    }
    i += 2 + digits;
    return true;
}

}  // namespace

std::string SysName(std::string_view winName) {
    std::string out;
    out.reserve(winName.size() * 2);
    for (std::size_t i = 0; i < winName.size();) {
        const auto c = static_cast<unsigned char>(winName[i]);
        if (c == '\\' && DecodeEscape(winName, i, out)) continue;
        if (c < 0x80) {
            out += char(c);
        } else {
            const char16_t u = detail::Win1251ToUnicode(c);
            // 0x98 has no character: it crosses as the byte it is.
            if (u == 0) out += char(c);
            else AppendUtf8(out, u);
        }
        ++i;
    }
    return out;
}

std::string WinName(std::string_view sysName) {
    std::string out;
    out.reserve(sysName.size() + 8);
    for (std::size_t start = 0;;) {
        const std::size_t slash = sysName.find('/', start);
        // Escaping each component separately keeps "/" a separator: "/home/x" yields the
        // components "", "home" and "x", joined back with "/".
        AppendWinComponent(out, sysName.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

bool FileExists(const std::string& winName) {
    struct stat st;
    // stat follows links, so a link to a file counts and a dangling one does not.
    return !winName.empty() && StatOf(SysName(winName), st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& winName) {
    struct stat st;
    return !winName.empty() && StatOf(SysName(winName), st) && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& winName) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return !winName.empty() && ::lstat(SysName(winName).c_str(), &st) == 0;
}

std::string GetCurrentDir() {
    std::vector<char> buf(4096);
    // ERANGE means the buffer was too short, so it doubles and retries; any other error gives "".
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

bool DirIsWritable(const std::string& winName) {
    // Creating or removing entries needs both write and search permission on the directory.
    return DirectoryExists(winName) && ::access(SysName(winName).c_str(), W_OK | X_OK) == 0;
}

bool ForceDirectories(const std::string& winName) {
    if (winName.empty()) return false;
    const std::string sys = SysName(winName);
    // Each prefix ending before a "/" is made in turn, and the search starts at 1 to skip the
    // root: "/a/b" makes "/a" then "/a/b", while "a/b/" makes "a" then "a/b".
    for (std::size_t slash = sys.find('/', 1);; slash = sys.find('/', slash + 1)) {
        const std::string part = sys.substr(0, slash);
        // EEXIST passes even when the entry is not a directory; the final stat catches that case.
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos || slash + 1 == sys.size()) break;
    }
    struct stat st;
    return StatOf(sys, st) && S_ISDIR(st.st_mode);
}

bool RemoveDir(const std::string& winName) {
    return !winName.empty() && ::rmdir(SysName(winName).c_str()) == 0;
}

bool RenameFile(const std::string& oldWin, const std::string& newWin) {
    const std::string from = SysName(oldWin);
    const std::string to = SysName(newWin);
    // RENAME_NOREPLACE refuses an existing target within the same call.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without no-replace renames: link then unlink keeps the same guarantee.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    return ::unlink(from.c_str()) == 0;
}

bool CopyFileNew(const std::string& fromWin, const std::string& toWin) {
    std::error_code ec;
    // copy_options::none makes an existing target an error, which is reported through ec instead
    // of thrown.
    return std::filesystem::copy_file(SysName(fromWin), SysName(toWin), std::filesystem::copy_options::none, ec) &&
           !ec;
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
        // When the current directory is unknown, the name stays relative.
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
    // f_bavail counts the blocks free to unprivileged users in f_frsize units, or in f_bsize units
    // when f_frsize is zero.
    const unsigned long long unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    // The result is clamped to the int64 maximum instead of overflowing.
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
    // A directory reports its own st_size here, not -1.
    if (winName.empty() || ::stat(SysName(winName).c_str(), &st) != 0) return -1;
    return std::int64_t(st.st_size);
}

bool FileIsWritable(const std::string& winName) {
    // Requires read as well as write permission, as opening read-write does.
    return !winName.empty() && ::access(SysName(winName).c_str(), R_OK | W_OK) == 0;
}

bool FileIsReadable(const std::string& winName) {
    return !winName.empty() && ::access(SysName(winName).c_str(), R_OK) == 0;
}

std::string ExpandName(const std::string& fileName) { return ExpandFileName(fileName); }

std::string ExtractFileExt(const std::string& name) {
    const std::string file = ExtractFileName(name);
    const auto dot = file.rfind('.');
    // Only the name part is searched: "dir.x/file" gives "", and "a.tar.gz" gives ".gz".
    return dot == std::string::npos ? std::string() : file.substr(dot);
}

}  // namespace yve
