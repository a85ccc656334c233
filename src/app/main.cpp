// yve: a keyboard-driven viewer and editor of Russian plain text.
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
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

constexpr const char* kUsage =
    "Usage: yve [OPTION]...\n"
    "A keyboard-driven viewer and editor of Russian plain text in Windows-1251, DOS-866\n"
    "and KOI8-R. Starts in the working directory, which holds yve.ini and the tables\n"
    "of visits, and resumes the last visit.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "The options of Qt applications (-platform, -style, -geometry, ...) are accepted.\n";

// Options Qt itself takes from the command line: those followed by a value, then flags.
// Both "-name" and "--name" are Qt's, and a value may also follow after "=".
constexpr std::string_view kQtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "style", "stylesheet", "session", "display",
    "geometry", "name", "title", "visual"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb",
                                         "sync", "testability"};

enum class TArgs { Run, Exit0, Exit2 };

// Handles what must not need a display: help, version and options nobody knows. Says
// what is wrong on stderr, before anything is read or written.
TArgs CheckArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg.size() < 2 || arg[0] != '-') continue;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return TArgs::Exit0;
        }
        if (arg == "--version") {
            std::printf("yve %s\n", YVE_VERSION);
            return TArgs::Exit0;
        }
        std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
        const bool inlineValue = name.find('=') != std::string_view::npos;
        name = name.substr(0, name.find('='));
        bool known = false;
        for (auto option : kQtValueOptions) {
            if (name != option) continue;
            known = true;
            if (!inlineValue && ++i >= argc) {
                std::fprintf(stderr, "yve: option '%s' needs a value\n", argv[i - 1]);
                return TArgs::Exit2;
            }
        }
        for (auto flag : kQtFlags) known = known || (name == flag && !inlineValue);
        if (!known) {
            std::fprintf(stderr, "yve: unknown option '%s'\nTry 'yve --help' for more.\n",
                         argv[i]);
            return TArgs::Exit2;
        }
    }
    return TArgs::Run;
}
}  // namespace

int main(int argc, char** argv) {
    switch (CheckArguments(argc, argv)) {
        case TArgs::Exit0: return 0;
        case TArgs::Exit2: return 2;
        case TArgs::Run: break;
    }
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
