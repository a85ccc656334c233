// Tras.txt of any content: loading sets only the 31 trace flags and never stops, and a
// trace with every flag it set can be written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "DataFileFuzz.h"
#include "diagnostics/ULog.h"

using namespace yve;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::SetUpDataDir(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput(Saver.MainDir + "Tras.txt", data, size);
    TrasFlags = 0;
    LoadTras();  // an existing file is always read: a stop here is a fault
    if (TrasFlags >> 31) std::abort();
    TrasFlags = 0;
    return 0;
}
