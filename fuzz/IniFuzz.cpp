// yve.ini of any content: reading it either names a data directory (ending in "/" when
// not empty) or stops in an orderly way (a first line other than "[YVE]"); every key can
// then be looked up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DataFileFuzz.h"
#include "platform/Report.h"

using namespace yve;

namespace {
std::string gDir;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    gDir = fuzz::SetUpDataDir(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput(gDir + "/yve.ini", data, size);
    Saver.MainDir.clear();
    // yve.ini is looked for in the working directory; libFuzzer needs its own back.
    const std::string oldDir = std::filesystem::current_path().string();
    std::filesystem::current_path(gDir);
    try {
        Saver.ReadIni();
        if (!Saver.MainDir.empty() && Saver.MainDir.back() != '/') std::abort();
        for (const char* key : {"MainDir", "Inf", "Plain", "Tras", "", "=", "<", "[YVE]"})
            Saver.PickValue(key);
    } catch (const TProgramStopped&) {
    }
    Saver.CloseIni();
    std::filesystem::current_path(oldDir);
    return 0;
}
