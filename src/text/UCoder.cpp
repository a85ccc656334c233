#include "text/UCoder.h"

#include "text/ChrTabs.h"

namespace yve {

TCoderInf::TCoderInf() : StrConv(&WinToDosStr) {}

}  // namespace yve
