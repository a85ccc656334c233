// A text-file variable in the old sense: bound to a name, then opened for reading or
// writing, read and written a line at a time. Lines are written with CR LF; reading
// accepts CR LF, LF and a lone CR. A file written here appears whole or not at all: the
// lines go to a temporary file beside it that replaces the file when it is closed.
#pragma once

#include <cstdio>
#include <string>

namespace yve {

enum class TTextMode { Unbound, Closed, Input, Output };

class TTextFile {
public:
    TTextFile() = default;
    ~TTextFile();
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    // Binds the variable to a Windows-1251 file name (closing whatever was open).
    void Assign(const std::string& winName);
    // Opens the bound file for reading from its start; false when it cannot be read.
    bool Reset();
    // Creates (or will replace) the bound file for writing; false when that is impossible.
    bool Rewrite();
    // Reads the next line without its end; false at end of file (line left empty).
    bool ReadLn(std::string& line);
    // Writes a line and CR LF; false once any write has failed.
    bool WriteLn(const std::string& line);
    bool Eof() const;
    // Closes; for a file being written, flushes it and puts it in place. False when the
    // written file could not be completed (the old file, if any, is then left as it was).
    bool Close();

    TTextMode Mode() const { return mode_; }
    const std::string& Name() const { return name_; }
    bool Failed() const { return failed_; }

private:
    std::string name_;
    TTextMode mode_ = TTextMode::Unbound;
    std::string data_;   // the whole file while reading (data files are small)
    std::size_t pos_ = 0;
    std::FILE* out_ = nullptr;
    std::string tmpSys_;  // temporary file being written
    bool failed_ = false;
};

}  // namespace yve
