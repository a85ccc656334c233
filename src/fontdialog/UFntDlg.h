// The font workbench. It works on a font of its own, the font of its canvas (the dialog
// font): it shows what that font makes of the Russian alphabets of every code page and
// of the box-drawing characters, prints the font's properties, and lets the user change
// each of them by buttons or by typing numbers. The "Font..." menu item shows it modally
// and reads ResultFlag and the dialog font when it closes.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Canvas.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace yve {

class TFormFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFormFontDialog(QWidget* parent = nullptr);

    static constexpr int kClientWidth = 662;
    static constexpr int kClientHeight = 408;
    // The area right of the panel over which the samples and properties are drawn.
    static constexpr TRect kMemo{226, 4, 226 + 433, 4 + 401};
    // Bounds of what the edits and buttons accept: a font taller than this many pixels
    // shows nothing useful and only costs memory; 32-bit sums stay far away.
    static constexpr std::int32_t kMaxHeight = 2000;
    static constexpr std::int32_t kMaxPixelsPerInch = 9600;

    // The form's canvas; its font is the dialog font.
    TSurface Surface;
    TFont& DlgFont() { return Surface.Canvas.Font; }

    // 1 when OK closed the dialog, 0 when Cancel (or Esc, or the window's close box) did.
    int ResultFlag = 0;

    QComboBox* ComboBox1 = nullptr;  // font name
    QLineEdit* Edit1 = nullptr;      // pixels per inch
    QLineEdit* Edit2 = nullptr;      // height
    QLineEdit* Edit3 = nullptr;      // point size
    QLineEdit* Edit4 = nullptr;      // style bits, hexadecimal
    QLineEdit* Edit6 = nullptr;      // character set
    QLineEdit* Edit7 = nullptr;      // pitch
    QLineEdit* Edit8 = nullptr;      // blue, hexadecimal
    QLineEdit* Edit9 = nullptr;      // green
    QLineEdit* Edit10 = nullptr;     // red
    QPushButton* Button1 = nullptr;   // Refresh
    QPushButton* Button2 = nullptr;   // FONT
    QPushButton* Button3 = nullptr;   // Pitch +
    QPushButton* Button4 = nullptr;   // Pitch -
    QPushButton* Button5 = nullptr;   // Bold +
    QPushButton* Button6 = nullptr;   // Bold -
    QPushButton* Button7 = nullptr;   // CharSet +
    QPushButton* Button8 = nullptr;   // CharSet -
    QPushButton* Button9 = nullptr;   // Italic +
    QPushButton* Button10 = nullptr;  // Italic -
    QPushButton* Button11 = nullptr;  // Color
    QPushButton* Button12 = nullptr;  // PixPerInch +
    QPushButton* Button13 = nullptr;  // PixPerInch -
    QPushButton* Button14 = nullptr;  // Heigth + (a more negative height)
    QPushButton* Button15 = nullptr;  // Heigth -
    QPushButton* Button16 = nullptr;  // Size +
    QPushButton* Button17 = nullptr;  // Size -
    QPushButton* BitBtn1 = nullptr;   // OK
    QPushButton* BitBtn2 = nullptr;   // Cancel

    // The system's font and colour dialogs. FontChooser edits the name, size and style of
    // the font it is given and answers false when the user cancels; ColorChooser answers
    // the chosen colour or nothing. Replaceable, so that they can be answered without a
    // modal loop.
    std::function<bool(TFont&)> FontChooser;
    std::function<std::optional<TColor>(TColor)> ColorChooser;

    // A line as RefreshFontInfo last drew it: its bytes (converted through the KOI8-R
    // table when Wide), its top-left corner and its height.
    struct TDrawnLine {
        std::string Text;
        bool Wide = false;
        TPoint At;
        std::int32_t Height = 0;
    };
    const std::vector<TDrawnLine>& DrawnLines() const { return drawn_; }

    // Fills ComboBox1 with the screen's font names and selects the first.
    void FillFontNames();
    // Draws the samples and the property lines with the dialog font and sets every edit
    // and the combo box to the font's current values.
    void RefreshFontInfo();
    // Applies every edit that reads as a number and differs from the font's value, in
    // the order pixels per inch, height, size, style, colour, name, character set, pitch.
    // A character set outside 0..255 stops it with a message (the pitch is then not
    // applied) and gives false.
    bool ApplyFontInfo();

    void Button1Click();  // Refresh
    void Button2Click();  // FONT
    void ComboBox1Change(const std::string& name);
    void Button11Click();  // Color
    void BitBtn1Click();   // OK
    void BitBtn2Click();   // Cancel
    // Esc and the window's close box act as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildPanel();
    // The samples and property lines alone, without touching the edits.
    void DrawFontInfo();
    void ShowValues();
    // Changes made by the pitch and character-set buttons are drawn by the next paint.
    void Invalidate();
    bool stale_ = true;
    bool painting_ = false;
    std::vector<TDrawnLine> drawn_;
};

extern TFormFontDialog* FormFontDialog;

}  // namespace yve
