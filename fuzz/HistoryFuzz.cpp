// History.txt of any content beside a small good Stack.txt.
#include "RegistryFuzz.h"

using namespace yve;

// No GUI application here, unlike the font-measuring targets.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::SetUpDataDir(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Stack.txt text: a title line, a heads line and two pipe-separated records, all with CR LF
    // ends; static, so it is built once.
    static const std::string stack =
        "title\r\nheads\r\n"
        "|1| 1| 1|                 |0|1|1|1|=|0|0|800|600|1|0|0|0|0|0|0|0|0|0|0| | | | |1|0|0|\r\n"
        "|2| 2|1f|                 |0|1|1|1|+|0|0|800|600|1|1|1|0|0|0|0|0|0|0|0| | | | |1|0|0|\r\n";
    fuzz::RunTables("History.txt", "Stack.txt", stack, data, size);
    return 0;
}
