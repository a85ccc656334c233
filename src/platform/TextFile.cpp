/*
 * Reads and writes text files line by line. Reset loads the whole file into memory; ReadLn then
 * splits it on CR LF, CR or LF. Rewrite writes to a temporary file beside the target, with WriteLn
 * ending each line in CR LF. Close flushes and syncs that file and renames it over the target only
 * if every step succeeded, so a failed write leaves the old file intact. The expected order is
 * Assign, then Reset or Rewrite, then the line calls, then Close.
 */
#include "platform/TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"

namespace yve {

// out_ is non-null only between a successful Rewrite and Close.
TTextFile::~TTextFile() {
    if (out_) {
        // Never completed: drop the partial copy, keep the old file.
        std::fclose(out_);
        ::unlink(tmpSys_.c_str());
    }
}

void TTextFile::Assign(const std::string& winName) {
    // An open output file is committed through Close before the name changes.
    if (mode_ == TTextMode::Input || mode_ == TTextMode::Output) Close();
    name_ = winName;
    mode_ = TTextMode::Closed;
    data_.clear();
    pos_ = 0;
    failed_ = false;
}

bool TTextFile::Reset() {
    // Unbound means no name has been assigned yet.
    if (mode_ == TTextMode::Unbound) return false;
    // Pending output is committed first, so the read sees what was written.
    if (mode_ == TTextMode::Output) Close();
    data_.clear();
    pos_ = 0;
    const std::string sys = SysName(name_);
    const int fd = ::open(sys.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        mode_ = TTextMode::Closed;
        return false;
    }
    struct stat st;
    // A directory opens for reading but is rejected as a text file.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        mode_ = TTextMode::Closed;
        return false;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            data_.clear();
            mode_ = TTextMode::Closed;
            return false;
        }
        if (n == 0) break;
        data_.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // The whole file is now in data_; later reads never touch the disk.
    mode_ = TTextMode::Input;
    return true;
}

bool TTextFile::Rewrite() {
    if (mode_ == TTextMode::Unbound) return false;
    if (mode_ == TTextMode::Input || mode_ == TTextMode::Output) Close();
    failed_ = false;
    const std::string sys = SysName(name_);
    // The temporary file sits in the same directory as the target, so the final rename stays on
    // one filesystem.
    tmpSys_ = sys + ".yve-new";
    // O_TRUNC empties any temporary file left behind by an earlier attempt.
    const int fd = ::open(tmpSys_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        mode_ = TTextMode::Closed;
        return false;
    }
    out_ = ::fdopen(fd, "wb");
    if (!out_) {
        ::close(fd);
        ::unlink(tmpSys_.c_str());
        mode_ = TTextMode::Closed;
        return false;
    }
    mode_ = TTextMode::Output;
    return true;
}

bool TTextFile::ReadLn(std::string& line) {
    line.clear();
    // A terminator at the very end adds no empty line: "a\r\n" yields "a", and the next call
    // returns false.
    if (mode_ != TTextMode::Input || pos_ >= data_.size()) return false;
    const std::size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
    line.assign(data_, start, pos_ - start);
    if (pos_ < data_.size()) {
        // CR LF, a lone CR and a lone LF each end one line. "a\n\rb" therefore yields "a", "" and
        // "b".
        if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n')
            pos_ += 2;
        else
            ++pos_;
    }
    return true;
}

bool TTextFile::WriteLn(const std::string& line) {
    // After one failed write, every later line is refused, and Close discards the file.
    if (mode_ != TTextMode::Output || failed_) return false;
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() ||
        std::fwrite("\r\n", 1, 2, out_) != 2)
        failed_ = true;
    return !failed_;
}

// Also true whenever the file is not open for reading.
bool TTextFile::Eof() const {
    return mode_ != TTextMode::Input || pos_ >= data_.size();
}

bool TTextFile::Close() {
    bool ok = true;
    if (mode_ == TTextMode::Output && out_) {
        // The data reaches the disk before the rename, so the new name never points at a partly
        // written file.
        if (std::fflush(out_) != 0 || ::fsync(::fileno(out_)) != 0) failed_ = true;
        if (std::fclose(out_) != 0) failed_ = true;
        out_ = nullptr;
        // The old file is replaced only when flush, sync, close and rename all succeeded. On any
        // failure the temporary file is removed.
        if (!failed_ && ::rename(tmpSys_.c_str(), SysName(name_).c_str()) != 0) failed_ = true;
        if (failed_) ::unlink(tmpSys_.c_str());
        ok = !failed_;
    }
    data_.clear();
    // Frees the memory of a file that was read.
    data_.shrink_to_fit();
    pos_ = 0;
    // An Unbound file stays Unbound; any other mode becomes Closed.
    if (mode_ != TTextMode::Unbound) mode_ = TTextMode::Closed;
    return ok;
}

}  // namespace yve
