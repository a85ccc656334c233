#include "platform/QtMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "platform/AnsiText.h"

namespace yve {

void TQtMessageSink::ShowBox(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(WinToUtf8(caption)),
                    QString::fromStdString(WinToUtf8(text)), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void TQtMessageSink::Stop(int exitCode) {
    // Nothing more is written: no destructors, no saving on the way out.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

}  // namespace yve
