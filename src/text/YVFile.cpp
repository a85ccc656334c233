/*
 * Maps files into memory through POSIX open and mmap, and wraps a few file-name operations.
 * OpenMap fills a TMapRec step by step: open, check that the file is regular, size and extend it,
 * then map. On any failure, Fail closes the descriptor and records a code (1 for open, 2 for size,
 * 4 for map) and a message. FlushMap and CloseMap work on the same record, and CloseMap
 * unregisters and unmaps the view before closing the descriptor.
 */
#include "text/YVFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AnsiText.h"
#include "platform/Files.h"
#include "platform/MapGuard.h"

namespace yve {

namespace {

void Fail(TMapRec& rec, int code, std::string text) {
    if (rec.FileHandle >= 0) ::close(rec.FileHandle);
    rec.FileHandle = -1;
    rec.MapHandle = 0;
    rec.View = nullptr;
    rec.ErrCode = code;
    rec.ErrText = std::move(text);
}

}  // namespace

bool OpenMap(const std::string& name, char mode, TMapRec& rec) {
    // On entry rec.Size is the wanted size. It survives the reset only for the writing modes.
    const std::int64_t wanted = rec.Size;
    rec = TMapRec();
    if (mode != 'R') rec.Size = wanted;

    // O_NONBLOCK keeps opening a FIFO from waiting, and the S_ISREG check below then rejects the
    // FIFO.
    int flags = O_CLOEXEC | O_NONBLOCK;  // a FIFO must not block the open
    switch (mode) {
        case 'R': flags |= O_RDONLY; break;
        case 'W': flags |= O_RDWR; break;
        case 'N': flags |= O_RDWR | O_CREAT | O_TRUNC; break;
        default: flags = -1;
    }
    struct stat st;
    if (flags != -1 && !name.empty()) rec.FileHandle = ::open(SysName(name).c_str(), flags, 0666);
    if (rec.FileHandle < 0 || ::fstat(rec.FileHandle, &st) != 0 || !S_ISREG(st.st_mode)) {
        Fail(rec, 1, "Ошибка open file "_w + name);
        return false;
    }

    // The mapping: its size, and for a writable file room for it on disk.
    std::int64_t size = mode == 'R' ? std::int64_t(st.st_size) : wanted;
    // Mode 'W' with no wanted size maps the file's current size.
    if (mode == 'W' && size == 0) size = st.st_size;
    // The mapping length must be positive and fit size_t. A writable file is grown with ftruncate
    // only when the mapping is larger; it is never shrunk.
    if (size <= 0 || std::uint64_t(size) > SIZE_MAX ||
        (mode != 'R' && size > st.st_size && ::ftruncate(rec.FileHandle, off_t(size)) != 0)) {
        Fail(rec, 2, "can't create file mapping");
        return false;
    }
    // CloseMap unmaps only when MapHandle is nonzero.
    rec.MapHandle = 1;

    const int prot = mode == 'R' ? PROT_READ : PROT_READ | PROT_WRITE;
    void* view = ::mmap(nullptr, std::size_t(size), prot, MAP_SHARED, rec.FileHandle, 0);
    if (view == MAP_FAILED) {
        Fail(rec, 4, "can't create map view of file");
        return false;
    }
    if (mode == 'R') ::madvise(view, std::size_t(size), MADV_SEQUENTIAL);
    rec.View = static_cast<char*>(view);
    rec.Size = size;
    // Paired with UnregisterMappedView in CloseMap.
    RegisterMappedView(view, std::size_t(size));
    return true;
}

bool FlushMap(const TMapRec& rec) {
    if (!rec.View || rec.Size <= 0) return false;
    // The view is written out with msync first, then the descriptor with fsync; fsync is skipped
    // when there is no descriptor.
    return ::msync(rec.View, std::size_t(rec.Size), MS_SYNC) == 0 &&
           (rec.FileHandle < 0 || ::fsync(rec.FileHandle) == 0);
}

void CloseMap(TMapRec& rec) {
    if (rec.MapHandle != 0 && rec.View) {
        UnregisterMappedView(rec.View);
        ::munmap(rec.View, std::size_t(rec.Size));
    }
    if (rec.FileHandle >= 0) ::close(rec.FileHandle);
    rec.FileHandle = -1;
    rec.MapHandle = 0;
    rec.View = nullptr;
    // Size 0 makes a later FlushMap on this record return false.
    rec.Size = 0;
}

bool OpenText(TTextFile& file, int mode, const std::string& name) {
    file.Assign(name);
    // Mode 0 opens for reading, 1 for rewriting, and any other mode only assigns the name.
    if (mode == 0) return file.Reset();
    if (mode == 1) return file.Rewrite();
    return true;
}

void DeleteIfExists(const std::string& name) {
    if (FileExists(name)) RemoveFile(name);
}

void DeleteIfTiny(const std::string& name) {
    struct stat st;
    // Only regular files under 3 bytes are removed; directories and missing names are left alone.
    if (!name.empty() && ::stat(SysName(name).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size < 3)
        RemoveFile(name);
}

bool RenameOver(const std::string& oldName, const std::string& newName) {
    if (!FileExists(oldName)) return false;
    // One rename replaces the target atomically: there is no moment without either file.
    return ::rename(SysName(oldName).c_str(), SysName(newName).c_str()) == 0;
}

std::string TextFileName(const TTextFile& file) {
    return file.Mode() == TTextMode::Unbound ? std::string() : file.Name();
}

std::string AddSlash(const std::string& path) {
    // "dir" becomes "dir/", while an empty path stays empty.
    if (path.empty() || path.back() == '/') return path;
    return path + '/';
}

}  // namespace yve
