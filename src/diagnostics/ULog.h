// The trace-flag file Tras.txt. The warnings and traces themselves are the platform's
// reporting channel (platform/Report.h), which every layer may reach.
#pragma once

#include "platform/Report.h"

namespace yve {

// Reads the trace flags from Tras.txt, writing the default file first when it is missing.
void LoadTras();
// The default content of Tras.txt, one string per line.
const char* const* DefaultTrasLines(int& count);

}  // namespace yve
