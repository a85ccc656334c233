#include "platform/WriteBack.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AnsiText.h"
#include "platform/Files.h"

namespace yve {

namespace {

TWriteBackProbe probe_ = nullptr;

void Probe(const char* moment) {
    if (probe_) probe_(moment);
}

std::string Reason(int err) { return WinName(std::strerror(err)); }

// The directory part of a system name ("." for a bare name).
std::string DirOf(const std::string& sys) {
    const auto slash = sys.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : sys.substr(0, slash);
}

// Follows symbolic links to the name of the file they end at (which need not exist);
// a loop of links is given up after as many steps as the system allows.
std::string FollowLinks(std::string sys) {
    for (int i = 0; i < 40; ++i) {
        struct stat st;
        if (::lstat(sys.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return sys;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(sys.c_str(), target.data(), target.size());
        if (n <= 0) return sys;
        target.resize(std::size_t(n));
        sys = target[0] == '/' ? target : DirOf(sys) + "/" + target;
    }
    return sys;
}

// Makes the file size bytes long with its blocks reserved, so that writing through the
// mapping cannot meet a full disk (which would end the process with SIGBUS).
int Reserve(int fd, std::int64_t size) {
    // A file size limit answers with an error instead of ending the process.
    struct sigaction ignore {}, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    int err = ::posix_fallocate(fd, 0, off_t(size));
    if (err == EOPNOTSUPP || err == ENOSYS) err = ::ftruncate(fd, off_t(size)) == 0 ? 0 : errno;
    ::sigaction(SIGXFSZ, &old, nullptr);
    return err;
}

bool SyncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Copies the old file's bytes to a backup that must not exist yet; for file systems
// without hard links.
int CopyTo(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st;
    ::fstat(in, &st);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    int err = 0;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) err = errno;
            break;
        }
        for (ssize_t done = 0; done < n && err == 0;) {
            const ssize_t w = ::write(out, buf + done, std::size_t(n - done));
            if (w < 0 && errno != EINTR) err = errno;
            if (w > 0) done += w;
        }
        if (err) break;
    }
    if (err == 0 && ::fsync(out) != 0) err = errno;
    ::close(out);
    ::close(in);
    if (err) ::unlink(to.c_str());
    return err;
}

}  // namespace

void SetWriteBackProbe(TWriteBackProbe probe) { probe_ = probe; }

TWriteBackResult WriteBack(const std::string& winName, std::int64_t size, const TWriteFill& fill,
                           const std::string& stamp) {
    TWriteBackResult r;
    const std::string target = FollowLinks(SysName(winName));
    r.Written = WinName(target);
    auto fail = [&r](int code, std::string text) {
        r.ErrCode = code;
        r.ErrText = std::move(text);
        return r;
    };
    if (size < 0 || std::uint64_t(size) > SIZE_MAX) return fail(2, "Неверный размер текста"_w);

    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode)) return fail(1, r.Written + " не является обычным файлом"_w);

    // The fresh copy: a name of its own, never an existing file.
    std::string fresh;
    int fd = -1;
    for (int n = 0; fd < 0 && n < 1000; ++n) {
        fresh = target + "~~" + stamp + (n ? "." + std::to_string(n) : std::string());
        fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, hadOld ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0)
        return fail(1, "Не удалось создать файл "_w + WinName(fresh) + ": " + Reason(errno));
    Probe("created");

    char* view = nullptr;
    auto abandon = [&](int code, const std::string& what, int err) {
        if (view) ::munmap(view, std::size_t(size));
        ::close(fd);
        ::unlink(fresh.c_str());
        return fail(code, what + " " + WinName(fresh) + (err ? ": " + Reason(err) : std::string()));
    };
    if (hadOld) {
        // Owner first: changing it may clear the set-id bits that the mode then restores.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) { /* another user's file: ours now */ }
        if (::fchmod(fd, old.st_mode & 07777) != 0) return abandon(1, "Не удалось задать права файла"_w, errno);
    }
    if (size > 0) {
        if (const int err = Reserve(fd, size)) return abandon(2, "Нет места для файла"_w, err);
        Probe("reserved");
        void* v = ::mmap(nullptr, std::size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (v == MAP_FAILED) return abandon(4, "Не удалось отобразить в память файл"_w, errno);
        view = static_cast<char*>(v);
#ifdef MADV_POPULATE_WRITE
        ::madvise(view, std::size_t(size), MADV_POPULATE_WRITE);  // one pass of faults, not one per page
#endif
        if (!fill(view)) return abandon(8, "Текст изменился во время записи в файл"_w, 0);
        Probe("filled");
        if (::msync(view, std::size_t(size), MS_SYNC) != 0) return abandon(8, "Не удалось записать файл"_w, errno);
        ::munmap(view, std::size_t(size));
        view = nullptr;
    }
    if (::fsync(fd) != 0) return abandon(8, "Не удалось записать на диск файл"_w, errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(fresh.c_str());
        return fail(8, "Не удалось записать на диск файл "_w + WinName(fresh) + ": " + Reason(err));
    }
    Probe("flushed");

    // The old content gets its second name first: the file's name never goes missing.
    if (hadOld) {
        r.OtherLinks = int(old.st_nlink) - 1;
        std::string backup;
        int err = EEXIST;
        for (int n = 0; err == EEXIST && n < 100000; ++n) {
            backup = target + "~" + stamp + (n ? "." + std::to_string(n) : std::string());
            err = ::link(target.c_str(), backup.c_str()) == 0 ? 0 : errno;
            // A file system without hard links gets a copy instead.
            if (err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == EMLINK)
                err = ::access(backup.c_str(), F_OK) == 0 ? EEXIST : CopyTo(target, backup);
        }
        if (err == ENOENT) {
            // Another program removed the file meanwhile: there is nothing to keep.
            r.OtherLinks = 0;
        } else if (err != 0) {
            ::unlink(fresh.c_str());
            return fail(16, "Не удалось сохранить прежний текст как "_w + WinName(backup) + ": " + Reason(err));
        } else {
            r.Backup = WinName(backup);
            Probe("backed up");
        }
    }
    if (::rename(fresh.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(fresh.c_str());
        if (!r.Backup.empty()) ::unlink(SysName(r.Backup).c_str());
        r.Backup.clear();
        return fail(16, "Не удалось заменить файл "_w + r.Written + ": " + Reason(err));
    }
    Probe("renamed");
    SyncDir(DirOf(target));
    return r;
}

}  // namespace yve
