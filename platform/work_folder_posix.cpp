/*
 * Moves the process into a working folder of the user's own when it starts with no data/ in the
 * current folder and qarn-datakit lies beside its executable. userWorkFolder picks the folder from
 * XDG_DATA_HOME or HOME. enterUserWorkFolder finds the datakit through /proc/self/exe, makes the
 * folder if it has no data/ and runs the datakit on it as a child process, then changes into it.
 * Each failure is told on standard error and gives false; the cases that need no move give true.
 */
#include "platform/work_folder.h"

#include "platform/folders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string userWorkFolder(const char* xdgDataHome, const char* home) {
    // A relative data home is to be ignored, as if it were not set.
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/qarn-editor";
    // An empty HOME counts as unset: HOME=/home/u gives /home/u/.local/share/qarn-editor.
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/qarn-editor";
    return {};
}

namespace {

// qarn-datakit in the folder of this program's own executable, or empty when it is not there (the
// editor in a build tree, whose datakit lives elsewhere).
std::string installedDataKit() {
    std::error_code failed;
    // The link names the running executable; when it cannot be read, the editor is taken as not
    // installed and stays where it is.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) return {};
    const std::filesystem::path dataKit = program.parent_path() / "qarn-datakit";
    return ::access(dataKit.c_str(), X_OK) == 0 ? dataKit.string() : std::string();
}

bool runDataKit(const std::string& dataKit, const std::string& folder) {
    char* arguments[] = {const_cast<char*>(dataKit.c_str()), const_cast<char*>(folder.c_str()), nullptr};
    pid_t child;
    // posix_spawn returns the error number itself rather than setting errno, so that value is the
    // one passed to strerror.
    const int spawnFailed = ::posix_spawn(&child, dataKit.c_str(), nullptr, nullptr, arguments, environ);
    if (spawnFailed != 0) {
        std::fprintf(stderr, "qarn-editor: %s could not be started: %s\n", dataKit.c_str(),
                     std::strerror(spawnFailed));
        return false;
    }
    int status;
    // A wait cut short by a signal is retried; any other failure of the wait counts as a failed
    // datakit.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::fprintf(stderr, "qarn-editor: %s %s failed\n", dataKit.c_str(), folder.c_str());
    return false;
}

} // namespace

bool enterUserWorkFolder() {
    if (pathExists("data")) return true;
    const std::string dataKit = installedDataKit();
    if (dataKit.empty()) return true;
    const std::string folder = userWorkFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
        std::fprintf(stderr, "qarn-editor: no data/ here, and neither HOME nor XDG_DATA_HOME names a "
                             "folder of the user's own to work in\n");
        return false;
    }
    std::error_code failed;
    // made is true whenever folder/data is not a directory, including when the check itself fails,
    // so the datakit may run on a folder that already exists.
    const bool made = !std::filesystem::is_directory(folder + "/data", failed);
    if (made) {
        std::filesystem::create_directories(folder, failed);
        if (failed) {
            std::fprintf(stderr, "qarn-editor: the working folder %s could not be made: %s\n", folder.c_str(),
                         failed.message().c_str());
            return false;
        }
        if (!runDataKit(dataKit, folder)) return false;
    }
    if (::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "qarn-editor: the working folder %s could not be entered: %s\n", folder.c_str(),
                     std::strerror(errno));
        return false;
    }
    if (made)
        std::fprintf(stderr,
                     "qarn-editor: no data/ here: made the working folder %s with our own game data "
                     "and the demo mission, and working there\n",
                     folder.c_str());
    else
        std::fprintf(stderr, "qarn-editor: no data/ here: working in %s\n", folder.c_str());
    return true;
}
