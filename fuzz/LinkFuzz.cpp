// Any line as a link, under any caret column: reading a listing line or a text line never
// fails, a file link that is accepted names something that exists, a scheme keeps at most
// six characters, and a listing column beyond the line gives no link.
// Input: the first byte is the caret or link column, the rest is the line. A few files
// live in /tmp/yve-linkfuzz/ so that absolute names in the seeds can be found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DataFileFuzz.h"
#include "editor/ULink.h"
#include "platform/Files.h"

using namespace yve;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::SetUpDataDir(argc, argv, false);
    const std::filesystem::path fixture = "/tmp/yve-linkfuzz";
    std::filesystem::create_directories(fixture / "sub");
    for (const char* name : {"a.txt", "b c.txt", "sub/micros.dir", "\xd0\xb4\xd0\xbe\xd0\xbc.txt"})
        std::ofstream(fixture / name) << "x";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int column = data[0];
    const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);

    const TURL list = ParseListLine(line, column);
    if ((column < 1 || column > int(line.size())) != list.S.empty()) std::abort();

    for (const char* ext : {"", ".txt"}) {
        const TURL text = ParseTextLine(line, ext, column);
        if (text.Scheme.size() > 6) std::abort();
        if (!text.S.empty() && text.Scheme == "file" && !PathExists(text.S)) std::abort();
        if (text.S.empty() && !text.Rest.empty()) std::abort();
    }
    return 0;
}
