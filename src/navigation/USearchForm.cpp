#include "navigation/USearchForm.h"

#include "platform/AnsiText.h"

namespace yve {

TFSearch* FSearch = nullptr;

TFSearch::TFSearch(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("Поиск"));
}

}  // namespace yve
