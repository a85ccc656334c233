// The one way the program talks to the user outside its own window: modal message boxes
// with an OK button, and the orderly stop after a fatal message. The program installs a
// sink that shows real boxes; tests install one that records the texts.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace yve {

class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    // Shows a modal box; caption and text are Windows-1251. Returns when the user closed it.
    virtual void ShowBox(const std::string& caption, const std::string& text) = 0;
    // Ends the program at once in an orderly way; nothing more is written. Never returns.
    [[noreturn]] virtual void Stop(int exitCode) = 0;
};

// The sink in force; before any is installed, a sink that writes to standard error.
TMessageSink& MessageSink();
// Installs a sink (not owned); nullptr restores the default one.
void SetMessageSink(TMessageSink* sink);

void ShowMessageBox(const std::string& caption, const std::string& text);
// Runs before every message box (nullptr: nothing). A box takes the keyboard from the
// window, so the window learns here that the keys held now will not be seen going up.
void SetBoxOpeningHook(std::function<void()> hook);
[[noreturn]] void StopProgram(int exitCode = 1);

// What the tests' sink throws for a stop, so a test can expect it.
struct TProgramStopped : std::runtime_error {
    int ExitCode;
    explicit TProgramStopped(int code) : std::runtime_error("program stopped"), ExitCode(code) {}
};

}  // namespace yve
