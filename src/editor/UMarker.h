// The marker: lines or information-line fields outlined with moving dashes.
#pragma once

#include "text/URunRect.h"

namespace yve {

class TEd;

class TMarker {
public:
    explicit TMarker(TEd* ed) : Ed(ed) {}
    TEd* Ed;
    char Kind = 0;  // 'S', 's' or 'I'
    TRunLines Marks;
};

}  // namespace yve
