// Arbitrary bytes as a text: every line-end mode reads every byte exactly once, never
// outside the text, and the code-page sample always gives a verdict.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "text/UTxtShop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A buffer of exactly the input's size, so a read past the end is caught.
    std::vector<char> bytes(data, data + size);
    for (int mode = 0; mode <= 2; ++mode) {
        yve::TTxtShop shop;
        shop.SetText(bytes.data(), std::int64_t(size));
        shop.EolMode = mode;
        shop.Analyze();
        const std::string page = shop.Analizer.CodePage();
        if (page != "WIN" && page != "DOS" && page != "KOI") std::abort();

        std::size_t lines = 0, inLines = 0;
        while (!shop.Eof()) {
            const std::string line = shop.GetNextStr();
            inLines += line.size();
            if (++lines > size) std::abort();  // every line uses at least one byte
        }
        if (inLines > size) std::abort();
        if (size > 0 && (shop.Pos != std::int64_t(size) + 1 || shop.LineNo != std::int64_t(lines) + 1))
            std::abort();
        if (!shop.GetNextStr().empty()) std::abort();
    }
    return 0;
}
