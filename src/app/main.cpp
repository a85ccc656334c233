// yve: a keyboard-driven viewer and editor of Russian plain text.
#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "app/UMain.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"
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
    "Usage: yve [OPTION]... [--] [FILE | DIRECTORY]\n"
    "A keyboard-driven viewer and editor of Russian plain text in Windows-1251, DOS-866\n"
    "and KOI8-R. Starts in the working directory, which holds yve.ini and the tables\n"
    "of visits, and resumes the last visit. A FILE named is opened from there as Enter\n"
    "opens it, so Esc goes back; a DIRECTORY opens its listing.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         what follows is a name, even when it starts with \"-\"\n"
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

struct TCommandLine {
    std::vector<char*> QtArgs;  // the program's name and Qt's options, for QApplication
    std::vector<const char*> Names;
};

// Handles what must not need a display: help, version and options nobody knows. Says
// what is wrong on stderr, before anything is read or written. Names are kept apart, so
// Qt never takes one of them for an option of its own.
TArgs CheckArguments(int argc, char** argv, TCommandLine& line) {
    line.QtArgs.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            line.Names.insert(line.Names.end(), argv + i + 1, argv + argc);
            break;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            line.Names.push_back(argv[i]);
            continue;
        }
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
        const int at = i;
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
        line.QtArgs.insert(line.QtArgs.end(), argv + at, argv + i + 1);
    }
    if (line.Names.size() > 1) {
        std::fprintf(stderr, "yve: one file or directory at a time, not %zu\nTry 'yve --help' for more.\n",
                     line.Names.size());
        return TArgs::Exit2;
    }
    return TArgs::Run;
}

// The name given on the command line as the program spells it inside (every name on
// disk has such a spelling), once it is known to be a file or directory the editor can
// show. Otherwise says why on stderr and gives "".
std::string StartName(const char* arg) {
    if (*arg == '\0') {
        std::fputs("yve: an empty name names no file\n", stderr);
        return {};
    }
    const std::string name = yve::ExpandFileName(yve::WinName(arg));
    const yve::TFileInfo info = yve::FileInfoOf(name);
    const char* problem = nullptr;
    switch (info.Kind) {
        case yve::TFileKind::Missing:
            // The system's own words: no such file, a path through a file, a loop ...
            problem = ::access(arg, F_OK) == 0 ? "No such file or directory" : std::strerror(errno);
            break;
        case yve::TFileKind::Regular:
            if (!yve::FileIsReadable(name)) problem = "Permission denied";
            break;
        case yve::TFileKind::Directory:
            if (!yve::FileIsReadable(name)) problem = "Permission denied";
            break;
        case yve::TFileKind::Other:
            // Opening a FIFO would wait for a writer; a device may never answer.
            problem = "not a regular file or directory";
            break;
    }
    if (problem) {
        std::fprintf(stderr, "yve: cannot open '%s': %s\n", arg, problem);
        return {};
    }
    return name;
}

// yve.ini is made in the working directory on a first run: where that cannot be, say
// so here rather than start a window only to close it.
bool WorkingDirUsable() {
    if (::access("yve.ini", F_OK) == 0 || ::access(".", W_OK | X_OK) == 0) return true;
    const int err = errno;
    const std::string dir = yve::SysName(yve::GetCurrentDir());
    std::fprintf(stderr,
                 "yve: cannot make yve.ini in the working directory '%s': %s\n"
                 "Start yve in a directory of your own: it keeps yve.ini and the tables of visits there.\n",
                 dir.c_str(), std::strerror(err));
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    TCommandLine line;
    switch (CheckArguments(argc, argv, line)) {
        case TArgs::Exit0: return 0;
        case TArgs::Exit2: return 2;
        case TArgs::Run: break;
    }
    std::string startName;
    if (!line.Names.empty() && (startName = StartName(line.Names.front())).empty()) return 2;
    if (!WorkingDirUsable()) return 2;
    int qtArgc = int(line.QtArgs.size());
    line.QtArgs.push_back(nullptr);
    QApplication app(qtArgc, line.QtArgs.data());
    QApplication::setApplicationName("Yolvar Editor");
    QApplication::setQuitOnLastWindowClosed(true);
    yve::TQtMessageSink sink;
    yve::SetMessageSink(&sink);
    CatchTermination(app);

    yve::CreateForms();
    yve::StartUp(startName);
    yve::EdForm->show();
    const int rc = QApplication::exec();
    yve::DestroyForms();
    yve::SetMessageSink(nullptr);
    return rc;
}
