// The current code page of the shown text and its conversions. The text itself is never
// converted: only what crosses into the page (a typed character, the search text) and,
// for pages drawn through Unicode, what is drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/ChrTabs.h"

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

// What a code-page choice tells the rest of the editor; the editor fills it in.
class TCoderOwner {
public:
    virtual ~TCoderOwner() = default;
    // Show the page's short name: the info-line field "Cd" (when there is an info line)
    // and the caption of the "Dos Win" menu item.
    virtual void ShowCodeName(const std::string& name) = 0;
    // Another page was chosen: raise the change counter and lay the text out again.
    virtual void CodeChanged() = 0;
};

class TCoder {
public:
    explicit TCoder(TCoderOwner* owner = nullptr);

    TCoderOwner* Owner;
    std::string Name;      // "WIN", "DOS", "KOI"; empty until the first choice
    std::string FullName;  // "Win-1251", "Dos-866", "Koi-8r"

    // "WIN", "DOS" or "KOI" (exactly) set the page and its conversions; any other name
    // changes nothing and gives false.
    bool Assign(std::string_view name);
    // Assign, then show an accepted page; a name other than the current one asks for a
    // new layout when relayout is set.
    void SetCode(std::string_view name, bool relayout);

    // A typed Windows character into the page.
    std::uint8_t CharToPage(std::uint8_t c) const { return (*toPage_)[c]; }
    // A Windows string into the page.
    std::string StrToPage(std::string_view s) const { return ConvertStr(s, *toPage_); }
    // The page's text as Unicode, for drawing. Before any page is chosen, as Windows-1251.
    std::u16string PageToWide(std::string_view s) const { return WideStr(s, *toWide_); }
    char16_t CharToWide(std::uint8_t c) const { return (*toWide_)[c]; }
    // Upper case within the page.
    std::string UpCase(std::string_view s) const { return ConvertStr(s, *upCase_); }

    // The tables in force, for loops over many bytes.
    const TByteTable& ToPageTable() const { return *toPage_; }
    const TWideTable& ToWideTable() const { return *toWide_; }
    const TByteTable& UpCaseTable() const { return *upCase_; }

private:
    const TByteTable* toPage_;
    const TWideTable* toWide_;
    const TByteTable* upCase_;
};

}  // namespace yve
