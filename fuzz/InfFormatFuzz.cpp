// User formats of the information line against values of every data code: whatever the
// format, the result is a text of bounded size (or "ERROR"), never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "infoline/UInf.h"

using namespace yve;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    static const char kCodes[] = {'L', 'I', 'B', 'C', 'S', 'b', 'x'};
    const char code = kCodes[data[0] % sizeof(kCodes)];
    const std::int32_t dataLen = std::int8_t(data[1]);  // negative lengths included
    TLogValue value;
    value.Bits = std::uint32_t(data[2]) | std::uint32_t(data[3]) << 8 | std::uint32_t(data[4]) << 16 |
                 std::uint32_t(data[5]) << 24;
    std::string_view rest(reinterpret_cast<const char*>(data) + 6, size - 6);
    // The text of a long value is the part after the first NUL, the format the part before.
    const std::size_t nul = rest.find('\0');
    const std::string_view format = rest.substr(0, nul);
    if (nul != std::string_view::npos) value.Copy = std::make_shared<const std::string>(rest.substr(nul + 1));

    const std::string out = TInf::FormatValue(format, code, dataLen, value);
    // No placeholder widens beyond three digits, so the text stays near the format's size.
    const std::size_t longest = value.Copy ? value.Copy->size() : 0;
    if (out.size() > format.size() * 1000 + longest + 16) std::abort();
    return 0;
}
