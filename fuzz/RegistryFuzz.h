// What the fuzz targets of the two registry tables share: load a table of any content
// beside a fixed partner table, check the registry it gives, and check that what is saved
// from it reads back without complaint and saves to the same bytes again.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "DataFileFuzz.h"
#include "navigation/UFiler.h"
#include "platform/Files.h"

namespace yve::fuzz {

class TCountingSink final : public TMessageSink {
public:
    void ShowBox(const std::string&, const std::string&) override { ++Boxes; }
    [[noreturn]] void Stop(int code) override { throw TProgramStopped(code); }
    int Boxes = 0;
};

inline std::string ReadAll(const std::string& path) {
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

inline void CheckRegistry(const TFiler& filer) {
    for (int i = 1; i <= filer.StackCount(); ++i) {
        const TVFSStackRec* s = filer.StackByIndex(i);
        if (s->IFile != 0 && (!filer.FileByIndex(s->IFile) || filer.FileByIndex(s->IFile)->IDFile != s->IDFile))
            std::abort();
        if (s->IParent < 0 || s->IParent > filer.StackCount() || s->IChild < 0 || s->IChild > filer.StackCount())
            std::abort();
        // Esc from any visit ends.
        int up = i, steps = 0;
        while (up != 0) {
            up = filer.StackByIndex(up)->IParent;
            if (++steps > filer.StackCount()) std::abort();
        }
    }
}

// input: the table under test, written as fileName; partner: the other table's content.
inline void RunTables(const std::string& fileName, const std::string& partnerName, const std::string& partner,
                      const std::uint8_t* data, std::size_t size) {
    static TCountingSink sink;
    SetMessageSink(&sink);
    // Every data file is flushed to the disk when written: a memory file system keeps the
    // runs fast.
    static TDataDir shm;
    static const bool made = [] {
        char name[] = "/dev/shm/yve-fuzz-XXXXXX";
        if (::mkdtemp(name)) shm.Path = name;
        return true;
    }();
    (void)made;
    if (!shm.Path.empty()) Saver.MainDir = shm.Path + "/";
    const std::string dir = Saver.MainDir;
    WriteInput(dir + fileName, data, size);
    WriteInput(dir + partnerName, reinterpret_cast<const std::uint8_t*>(partner.data()), partner.size());
    TFiler first;
    first.Load();
    CheckRegistry(first);
    for (const char* n : {"History.txt.bad", "Stack.txt.bad"}) RemoveFile(dir + n);
    if (!first.Save()) std::abort();
    const std::string history = ReadAll(dir + "History.txt");
    const std::string stack = ReadAll(dir + "Stack.txt");

    sink.Boxes = 0;
    TFiler second;
    second.Load();
    CheckRegistry(second);
    if (sink.Boxes != 0 || second.FileCount() != first.FileCount() || second.StackCount() != first.StackCount())
        std::abort();
    if (!second.Save() || ReadAll(dir + "History.txt") != history || ReadAll(dir + "Stack.txt") != stack)
        std::abort();
}

}  // namespace yve::fuzz
