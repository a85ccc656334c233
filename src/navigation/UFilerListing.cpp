// The registry's visited files as a walkable listing: the same "!----!" layout as a
// directory listing, so Enter opens the file on the caret line and Esc comes back.
#include <algorithm>
#include <vector>

#include "navigation/UDir.h"
#include "navigation/UFiler.h"
#include "platform/AnsiText.h"
#include "platform/TextFile.h"
#include "util/StrUtil.h"
#include "util/yvDate.h"

namespace yve {

namespace {

constexpr int kLeftWidth = kMarkerColumn - 1;
const char* const kMarker = "!----!";

// "DD.MM.YYYY HH:MM" of a registry time, blanks for never.
std::string WhenText(TRegTime t) {
    if (t == 0) return std::string(16, ' ');
    const TDateTime d = TenthsToDateTime(t, kRegistryBaseYear);
    return IntToZeroPad(d.Day, 2) + "." + IntToZeroPad(d.Month, 2) + "." + IntToZeroPad(d.Year, 4) + " " +
           IntToZeroPad(d.Hour, 2) + ":" + IntToZeroPad(d.Minute, 2);
}

// Days and "HH:MM:SS" of a span, 12 characters (more days widen it).
std::string SpentText(TRegTime t) {
    const std::uint64_t secs = t / 10;
    const std::uint64_t days = secs / 86400, rest = secs % 86400;
    return IntToWidth(static_cast<std::int64_t>(days), 3) + " " + IntToZeroPad(static_cast<std::int64_t>(rest / 3600), 2) +
           ":" + IntToZeroPad(static_cast<std::int64_t>(rest / 60 % 60), 2) + ":" +
           IntToZeroPad(static_cast<std::int64_t>(rest % 60), 2);
}

}  // namespace

bool TFiler::WriteVisitListing(const std::string& fileName) const {
    std::vector<const TVFSFileRec*> order;
    order.reserve(files_.size());
    for (const auto& f : files_) order.push_back(f.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const TVFSFileRec* a, const TVFSFileRec* b) { return a->TimeEsc > b->TimeEsc; });

    TTextFile out;
    out.Assign(fileName);
    if (!out.Rewrite()) return false;
    out.WriteLn(std::string(kLeftWidth, ':') + kMarker);
    out.WriteLn(PadCut("  История: "_w + IntToDec(FileCount()) + " файлов, последние сверху"_w, kLeftWidth) +
                kMarker);
    out.WriteLn(PadCut(PadCut("Ушли"_w, 16) + " " + PadCutLeft("Раз"_w, 5) + " " + PadCut("Пробыли"_w, 12) +
                           "     " + "Файл"_w,
                       kLeftWidth) +
                kMarker);
    for (const TVFSFileRec* f : order) {
        std::string left = WhenText(f->TimeEsc) + " " + IntToWidth(f->Count, 5) + " " + SpentText(f->TimeOnAir) +
                           " " + (f->Present ? std::string("   ") : "нет"_w) + " ";
        left = PadCut(left + f->Name, kLeftWidth);
        out.WriteLn(left + kMarker + f->FullName());
    }
    return out.Close();
}

}  // namespace yve
