// The font dialog form: choose and inspect the text font.
#pragma once

#include <QDialog>

namespace yve {

class TFormFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFormFontDialog(QWidget* parent = nullptr);
};

extern TFormFontDialog* FormFontDialog;

}  // namespace yve
