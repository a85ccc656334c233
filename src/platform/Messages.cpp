/*
 * Routes user messages and the fatal stop through one replaceable sink. When none is installed, a
 * built-in sink prints each box to standard error in UTF-8 and ends the process at once.
 * ShowMessageBox first runs the optional box-opening hook, then hands the box to the sink in
 * force. StopProgram aborts if the sink ever returns.
 */
#include "platform/Messages.h"

#include <cstdio>
#include <cstdlib>

#include "platform/AnsiText.h"

namespace yve {

namespace {
class TStderrSink final : public TMessageSink {
public:
    void ShowBox(const std::string& caption, const std::string& text) override {
        // Printed as "[caption] text", converted from Windows-1251 so the terminal shows it
        // readably.
        std::fprintf(stderr, "[%s] %s\n", WinToUtf8(caption).c_str(), WinToUtf8(text).c_str());
    }
    [[noreturn]] void Stop(int exitCode) override {
        // std::_Exit runs no destructors and no atexit handlers and does not flush streams, so
        // everything buffered is flushed by hand first.
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
};

TStderrSink gStderrSink;
TMessageSink* gSink = nullptr;
}  // namespace

// A null installed sink means the default one.
TMessageSink& MessageSink() { return gSink ? *gSink : gStderrSink; }
void SetMessageSink(TMessageSink* sink) { gSink = sink; }

namespace {
// A function-local static, so the hook exists whenever it is first used, whatever the order of
// static initialisation.
std::function<void()>& BoxOpeningHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetBoxOpeningHook(std::function<void()> hook) { BoxOpeningHook() = std::move(hook); }

void ShowMessageBox(const std::string& caption, const std::string& text) {
    // Calls a copy of the hook; an empty hook is skipped.
    if (const auto hook = BoxOpeningHook()) hook();
    MessageSink().ShowBox(caption, text);
}

void StopProgram(int exitCode) {
    MessageSink().Stop(exitCode);
    std::abort();  // a sink that returns from Stop breaks its contract
}

}  // namespace yve
