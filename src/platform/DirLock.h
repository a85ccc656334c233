// One program per data directory: an advisory lock on the directory itself (no file is
// made for it), held until released or until the process ends. Programs started from
// the editor do not inherit it.
#pragma once

#include <string>

namespace yve {

class TDirLock {
public:
    enum class TResult {
        Taken,       // this object holds the directory now
        Busy,        // another process holds it
        Unavailable  // the directory cannot be opened or its file system does not lock
    };

    TDirLock() = default;
    TDirLock(const TDirLock&) = delete;
    TDirLock& operator=(const TDirLock&) = delete;
    ~TDirLock() { Release(); }

    // Takes the lock of a directory (Windows-1251 name); a lock held on another directory
    // is released first. Taking the directory already held again changes nothing.
    TResult Take(const std::string& dirWin);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string dir_;
};

}  // namespace yve
