// Stack.txt of any content beside a small good History.txt.
#include "RegistryFuzz.h"

using namespace yve;

// A fixed, valid partner history, so any fault a run finds lies in loading the fuzzed Stack.txt.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::SetUpDataDir(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string history =
        "title\r\nheads\r\n"
        "|1| 1|/tmp/|a.txt|10|| | | |1|1|\r\n"
        "|2|1f|/tmp/|b.txt| 0|| | | |1|2|\r\n";
    // Loads, checks, saves and reloads; aborts if the reloaded registry or its saved bytes differ.
    fuzz::RunTables("Stack.txt", "History.txt", history, data, size);
    return 0;
}
