// The typesetting state: the font with which characters are measured and drawn, where
// they are drawn, how the code page draws them (bytes or Unicode), and the paragraph
// alignment letter. Tags such as <F.SIZE=14> change it; every character on the screen
// goes through the character-output routine held by the typer hook.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Font.h"
#include "platform/Geometry.h"

namespace yve {

class TCanvas;
class TCoder;
class TTagShop;
class TTyper;

struct TFontRec {
    std::string Name = "Times New Roman";
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::uint8_t Pitch = fpDefault;
    std::string CodeName = "WIN";     // code-page short name
    bool Wide = false;                // characters are drawn through Unicode
    std::uint8_t Charset = RUSSIAN_CHARSET;
    std::int32_t Size = 10;           // points
    TColor Color = 0x000000;
    TColor BkColor = 0xFFFFFF;
    double Scale = 1.0;
    friend bool operator==(const TFontRec&, const TFontRec&) = default;
};

// What a typesetting state needs of the editor that owns it.
class TTagShopOwner {
public:
    virtual ~TTagShopOwner() = default;
    // The editor form's canvas; nullptr while there is no form.
    virtual TCanvas* FormCanvas() = 0;
    virtual TTyper& Typer() = 0;
    virtual TCoder& Coder() = 0;
    // The font of the plain-text page defaults; nullptr until there are preferences,
    // and then the built-in defaults ("Courier", 10 points, dark blue) stand in.
    virtual const TFont* PlainFont() { return nullptr; }
};

// Measures one character (and draws it when draw is set) with the given store, its
// top-left corner at start; gives the character's cell.
using TCharOut = TRect (*)(std::uint8_t ch, bool draw, TTagShop& shop, TPoint start);

// The hook through which every character is measured and drawn.
class TTyper {
public:
    TCharOut Out = nullptr;
    TRect CharOut(std::uint8_t ch, bool draw, TTagShop& shop, TPoint start) const;
};

class TTagShop {
public:
    // Without a form the program cannot draw: warns and stops.
    explicit TTagShop(TTagShopOwner* owner);

    TTagShopOwner* Owner;
    std::string CodeTag;  // the page name last given to SetCode (up to 3 characters)
    char Align = 0;       // paragraph alignment letter, lower case
    TPoint Off1{};        // both added to the start point of every character
    TPoint Off2{};
    TCanvas* DC;          // where characters are measured and drawn (not owned)
    TFontRec Font;

    // Chooses how the page is drawn: "WIN" bytes in character set 204, "DOS" bytes in
    // set 255, any other name through Unicode (set and font kept); then tells the coder.
    void SetCode(std::string_view name, bool relayout);

    void FontToRec(const TFont& font);
    void RecToFont(TFont& font) const;
    // Font from the plain-text defaults, then applied.
    void ResetFromPlain();
    // One tag's inside ("F.SIZE=14"); unknown keys are ignored, bad numbers give 0.
    void ApplyTag(std::string_view tag);
    // Every tag of a text with embedded tags; the plain text between them is ignored.
    void ApplyTags(std::string_view text);
    // The form canvas's font becomes Font.
    void ApplyFont();
    // ApplyFont, then the canvas takes the form canvas's font and brush.
    void ApplyToCanvas(TCanvas& canvas);

    // The two character-output routines: bytes as they are, or through the page's
    // Unicode table. Both measure on the store's DC.
    static TRect CharOutA(std::uint8_t ch, bool draw, TTagShop& shop, TPoint start);
    static TRect CharOutW(std::uint8_t ch, bool draw, TTagShop& shop, TPoint start);
};

}  // namespace yve
