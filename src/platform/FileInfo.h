// What the editor and the registry learn about a file before they open it: its kind,
// size, modification time and full name, from one stat and without opening it (opening
// a FIFO for reading would block until a writer comes).
#pragma once

#include <cstdint>
#include <string>

namespace yve {

enum class TFileKind { Missing, Regular, Directory, Other };

struct TFileInfo {
    std::string FullName;        // Windows-1251, absolute and lexically normal
    TFileKind Kind = TFileKind::Missing;
    std::int64_t Size = 0;       // bytes
    std::uint32_t TimeFile = 0;  // packed DOS date-time of the modification, local time
};

// The file a name denotes (symbolic links followed); a relative name is taken from the
// current directory.
TFileInfo FileInfoOf(const std::string& winName);

}  // namespace yve
