// Handing a file or an address to the desktop, and starting programs. Both start the
// child from an argument vector (posix_spawn): no shell ever sees a name, so no character
// of it is interpreted. Neither waits for the child; a watcher collects it when it ends,
// so no child is left a zombie.
#pragma once

#include <string>

namespace yve {

// Opens a file or an address with the desktop's open-by-type command ("xdg-open", found
// on PATH) in the directory given (the current one when it is empty or missing). False
// when the command could not be started.
bool ShellOpen(const std::string& target, const std::string& dir);
// Runs a program file with no arguments in the directory given. False when it could
// not be started (not executable, missing, not a program the system can run).
bool RunProgram(const std::string& path, const std::string& dir);

}  // namespace yve
