// yve: a keyboard-driven viewer and editor of Russian plain text.
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "app/UMain.h"
#include "platform/QtMessageSink.h"

namespace {
int gSignalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &c, 1);
}

// SIGTERM and SIGINT close the main window in order, as the user closing it would.
void CatchTermination(QApplication& app) {
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char buf[16];
        while (::read(gSignalPipe[0], buf, sizeof buf) > 0) {
        }
        if (yve::EdForm) yve::EdForm->close();
    });
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Yolvar Editor");
    QApplication::setQuitOnLastWindowClosed(true);
    yve::TQtMessageSink sink;
    yve::SetMessageSink(&sink);
    CatchTermination(app);

    yve::CreateForms();
    yve::StartUp();
    yve::EdForm->show();
    const int rc = QApplication::exec();
    yve::DestroyForms();
    yve::SetMessageSink(nullptr);
    return rc;
}
