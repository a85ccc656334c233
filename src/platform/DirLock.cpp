/*
 * Holds a non-blocking exclusive flock on a descriptor of the directory itself and keeps the
 * descriptor and the name until Release closes the descriptor.
 */
#include "platform/DirLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Files.h"

namespace yve {

TDirLock::TResult TDirLock::Take(const std::string& dirWin) {
    // Names are compared byte for byte, so a different spelling of the same directory releases the
    // lock and takes it again.
    if (fd_ >= 0 && dir_ == dirWin) return TResult::Taken;
    Release();
    const int fd = ::open(SysName(dirWin).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return TResult::Unavailable;
    int rc;
    // Retried when a signal interrupts the call.
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? TResult::Busy : TResult::Unavailable;
    }
    fd_ = fd;
    dir_ = dirWin;
    return TResult::Taken;
}

void TDirLock::Release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor of the open directory ends its lock
    fd_ = -1;
    dir_.clear();
}

}  // namespace yve
