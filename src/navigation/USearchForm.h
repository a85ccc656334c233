// The search form: what to find, where and how.
#pragma once

#include <QDialog>

namespace yve {

class TFSearch : public QDialog {
    Q_OBJECT
public:
    explicit TFSearch(QWidget* parent = nullptr);
};

extern TFSearch* FSearch;

}  // namespace yve
