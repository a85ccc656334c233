// Arbitrary bytes cut into pages: the line-end search (lines of one height) cuts exactly
// as the line-by-line pass does (forced by a line trace), every line lands on a page,
// and the pages cover the text byte for byte. The first input byte chooses the height of
// the text area in lines (0 to 7; 0 leaves no room, so every line gets a page).
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Report.h"
#include "support/Fakes.h"
#include "text/UCoder.h"
#include "text/UPager.h"
#include "text/UTagShop.h"
#include "text/UTxtShop.h"

using namespace yve;

namespace {

test::TFakeTagOwner* gEd = nullptr;
TTagShop* gTags = nullptr;

struct TCut {
    std::vector<std::int64_t> Pages;
    std::int64_t Total = 0, MaxLen = 0, Pos = 0, LineNo = 0;
    bool operator==(const TCut&) const = default;
};

TCut CutWith(std::uint32_t flags, const std::vector<char>& bytes, const TRect& area) {
    TrasFlags = flags;
    TTxtShop shop;
    shop.SetText(bytes.data(), std::int64_t(bytes.size()));
    TPager pager;
    pager.Cut(nullptr, shop, *gTags, area);
    TrasFlags = 0;
    TCut c{{}, pager.TotalStr, shop.MaxLineLen, shop.Pos, shop.LineNo};
    std::int64_t covered = 0;
    for (int k = 1; k <= pager.Count(); ++k) {
        const TPgOne& p = *pager.Page(k);
        if (p.NStr < 1 || p.Data != bytes.data() + covered) std::abort();
        covered += p.Len;
        c.Pages.insert(c.Pages.end(), {p.Len, p.NStr, p.Wd, p.FirstStr});
    }
    if (covered != std::int64_t(bytes.size())) std::abort();
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    gEd = new test::TFakeTagOwner;
    gTags = new TTagShop(gEd);
    gTags->ResetFromPlain();
    std::int32_t lineHeight = 0, emptyHeight = 0;
    if (!TLineMeter(*gTags).Even(lineHeight, emptyHeight)) std::abort();  // else nothing is compared
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int lines = data[0] % 8;
    // A buffer of exactly the text's size, so a read past its end is caught.
    const std::vector<char> bytes(data + 1, data + size);
    const std::int32_t h = gEd->Form.Canvas.Font.CellHeight();
    const TRect area{57, 38, 378, 38 + lines * h};
    if (!(CutWith(0, bytes, area) == CutWith(1u << qbSetPg, bytes, area))) std::abort();
    return 0;
}
