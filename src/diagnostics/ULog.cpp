/*
 * Reads the 31 trace flags from Tras.txt into TrasFlags. When the file cannot be picked for
 * reading, it is picked under "TrasS", the default table is written to it, and it is picked again
 * for reading. If either step fails, the program stops. Reading skips one separator line, then
 * sets bit i when flag line i starts with 'Y'.
 */
#include "diagnostics/ULog.h"

#include <iterator>
#include <string>

#include "config/USaver.h"
#include "platform/AnsiText.h"
#include "platform/Messages.h"
#include "platform/Report.h"

namespace yve {

namespace {
// After the separator line, the next 31 lines give flags 0 to 30 in order; the trailing lines are
// written to the file but never read.
const char* const kDefaultTras[] = {
    "====================================",
    "N  0 qbInput",
    "Y  1 qbTRAS",
    "N  2 qbTxtShopFileLoad",
    "N  3 qbInf",
    "N  4 qbFiler",
    "N  5 qbKbMouse",
    "Y  6 qbTemp",
    "Y  7 qbErr",
    "Y  8 qbWarn",
    "N  9 qbPager",
    "N 10 qbPgOne",
    "N 11 qbSetPg",
    "Y 12 qbDirer",
    "N 13 qbMacro",
    "N 14 qbBackUp",
    "N 15 qbStacker",
    "Y 16 qbSeeker",
    "N 17 qbRezerv",
    "N 18 qbRezerv",
    "N 19 qbRezerv",
    "N 20 qbSizez",
    "N 21 qbRezerv",
    "N 22 qbRezerv",
    "N 23 qbRezerv",
    "N 24 qbRezerv",
    "N 25 qbRezerv",
    "N 26 qbRezerv",
    "N 27 qbRezerv",
    "N 28 qbRezerv",
    "N 29 qbRezerv",
    "N 30 qbRezerv",
    "N===========================",
    "N",
    "N",
};
}  // namespace

const char* const* DefaultTrasLines(int& count) {
    count = int(std::size(kDefaultTras));
    return kDefaultTras;
}

void LoadTras() {
    if (!Saver.PickOut("Tras")) {
        if (!Saver.PickOut("TrasS")) {
            Warn("Невозможно открыть для записи Tras файл <"_w + Saver.MainDir + "Tras.txt>");
            StopProgram(1);
        }
        bool ok = true;
        // The write sits left of `&& ok`, so a failed line does not stop the later lines from
        // being written, and the failure is still remembered.
        for (const char* line : kDefaultTras) ok = Saver.OutFile.WriteLn(line) && ok;
        ok = Saver.CloseOut() && ok;
        // The freshly written file must open again for reading; otherwise the program stops.
        if (!ok || !Saver.PickOut("Tras")) {
            Warn("Невозможно прочитать только что записанный Tras файл <"_w + Saver.MainDir +
                 "Tras.txt>");
            StopProgram(1);
        }
    }
    std::string line;
    Saver.OutFile.ReadLn(line);  // the separator
    std::uint32_t flags = 0;
    std::uint32_t mask = 1;
    for (int i = 0; i < 31; ++i) {
        // A missing or empty line leaves its flag off.
        if (Saver.OutFile.ReadLn(line) && !line.empty() && line[0] == 'Y') flags |= mask;
        mask <<= 1;
    }
    Saver.CloseOut();
    // TrasFlags is assigned only after all 31 lines are read.
    TrasFlags = flags;
}

}  // namespace yve
