/*
 * Starts external programs without waiting for them. ShellOpen and RunProgram both build an
 * argument vector and call Spawn. Spawn optionally changes into the given directory, starts the
 * child with this process's environment, and leaves a detached thread blocked in waitpid until the
 * child ends.
 */
#include "platform/Shell.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "platform/Files.h"

// The process environment, handed to each child unchanged.
extern char** environ;

namespace yve {

namespace {

bool Spawn(const std::string& file, const std::vector<std::string>& args, const std::string& dir,
           bool searchPath) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    const std::string sysDir = dir.empty() ? std::string() : SysName(dir);
    // The child changes directory only when the directory exists. Otherwise it runs in the
    // editor's current directory.
    if (!sysDir.empty() && DirectoryExists(dir)) posix_spawn_file_actions_addchdir_np(&actions, sysDir.c_str());
    std::vector<char*> argv;
    // The argument pointers point into the args strings, which outlive the spawn call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Only the posix_spawnp branch searches PATH; the other needs a path to the file.
    const int rc = searchPath ? posix_spawnp(&pid, file.c_str(), &actions, nullptr, argv.data(), environ)
                              : posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The file actions are released before this check, so they are freed on both outcomes.
    if (rc != 0) return false;
    // The editor never waits for what it started; this watcher collects the child's
    // status when it ends.
    std::thread([pid] {
        int status = 0;
        // waitpid is retried only when a signal interrupts it. Any other error ends the watcher.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

bool ShellOpen(const std::string& target, const std::string& dir) {
    // The first element is the program name; the target is the only real argument.
    return Spawn("xdg-open", {"xdg-open", SysName(target)}, dir, true);
}

bool RunProgram(const std::string& path, const std::string& dir) {
    // The name is expanded first and converted to the system's form. The same string serves as
    // both the program to run and its argv[0].
    const std::string sys = SysName(ExpandFileName(path));
    return Spawn(sys, {sys}, dir, false);
}

}  // namespace yve
