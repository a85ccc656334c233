// Plain.txt of any content: loading either gives usable preferences (a malformed file is
// replaced by the defaults) or stops in an orderly way; the font it sets can be measured
// and the pixel lengths are whole numbers the layout can use.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "DataFileFuzz.h"
#include "config/UPref.h"
#include "platform/Font.h"

using namespace yve;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::SetUpDataDir(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteInput(Saver.MainDir + "Plain.txt", data, size);
    TPref pref;
    try {
        pref.Load();
    } catch (const TProgramStopped&) {
        Saver.CloseOut();
        return 0;
    }
    if (!pref.Plain.Font) std::abort();
    const TFont& font = *pref.Plain.Font;
    std::int64_t sum = font.CellHeight() + font.Ascent() + font.UniformAdvance();
    for (const std::int32_t a : font.Advances()) sum += a;
    if (sum == 0x7FFFFFFFFFFFFFFF) std::abort();  // keeps the measuring
    // Loading leaves the working rectangle equal to the text area.
    const TRect& a = pref.Plain.TextArea;
    const TRect& w = pref.Plain.WorkRect;
    if (a.Left != w.Left || a.Top != w.Top || a.Right != w.Right || a.Bottom != w.Bottom) std::abort();
    return 0;
}
