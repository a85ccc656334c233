#include "fontdialog/UFntDlg.h"

namespace yve {

TFormFontDialog* FormFontDialog = nullptr;

TFormFontDialog::TFormFontDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Font");
}

}  // namespace yve
