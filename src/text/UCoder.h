// The current code page of the shown text and its conversions.
#pragma once

#include <string>
#include <string_view>

namespace yve {

using TStrConv = std::string (*)(std::string_view);

// The application's one display conversion: Windows-1251 texts into the OEM page in
// which the information line is drawn.
class TCoderInf {
public:
    TCoderInf();
    TStrConv StrConv;
    std::string Convert(std::string_view s) const { return StrConv(s); }
};

}  // namespace yve
