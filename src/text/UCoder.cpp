/*
 * Selects a code page by its short name and points the coder at the three tables for that page:
 * into the page, page to Unicode, and upper case. SetCode also reports an accepted name to the
 * owner.
 */
#include "text/UCoder.h"

namespace yve {

TCoderInf::TCoderInf() : StrConv(&WinToDosStr) {}

TCoder::TCoder(TCoderOwner* owner)
    : Owner(owner), toPage_(&IdentityTable()), toWide_(&WinToWideTable()), upCase_(&WinUpTable()) {}

bool TCoder::Assign(std::string_view name) {
    if (name == "WIN") {
        FullName = "Win-1251";
        toPage_ = &IdentityTable();
        toWide_ = &WinToWideTable();
        upCase_ = &WinUpTable();
    } else if (name == "DOS") {
        FullName = "Dos-866";
        toPage_ = &WinToDosTable();
        toWide_ = &DosToWideTable();
        upCase_ = &DosUpTable();
    } else if (name == "KOI") {
        FullName = "Koi-8r";
        toPage_ = &WinToKoiTable();
        toWide_ = &KoiToWideTable();
        upCase_ = &KoiUpTable();
    } else {
        return false;
    }
    Name = std::string(name);
    return true;
}

void TCoder::SetCode(std::string_view name, bool relayout) {
    // Taken before Assign overwrites Name, so choosing the page already in force shows its name
    // again but causes no relayout.
    const std::string old = Name;
    if (Assign(name) && Owner) Owner->ShowCodeName(Name);
    if (name != old && relayout && Owner) Owner->CodeChanged();
}

}  // namespace yve
