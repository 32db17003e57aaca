#include "platform/system/Shell.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

std::mutex gLauncherMutex;
Launcher gLauncher;

bool SpawnDetached(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty() || argv[0].empty()) {
        error = "Nothing to start.";
        return false;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = "Cannot start \"" + argv[0] + "\": " + std::strerror(rc);
        return false;
    }
    // Reap the child when it ends so it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::string LowerExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

}  // namespace

Launcher SetLauncher(Launcher launcher) {
    std::lock_guard<std::mutex> lock(gLauncherMutex);
    Launcher previous = std::move(gLauncher);
    gLauncher = std::move(launcher);
    return previous;
}

bool Launch(const std::vector<std::string>& argv, std::string* error) {
    Launcher launcher;
    {
        std::lock_guard<std::mutex> lock(gLauncherMutex);
        launcher = gLauncher;
    }
    std::string reason;
    bool ok = launcher ? launcher(argv, reason) : SpawnDetached(argv, reason);
    if (error) *error = reason;
    return ok;
}

bool OpenWithDesktop(const std::string& target, std::string* error) {
    // A target starting with "-" would read as an option of the handler.
    if (target.empty() || target[0] == '-') {
        if (error) *error = "Not a path or address: \"" + target + "\".";
        return false;
    }
    return Launch({"xdg-open", target}, error);
}

bool IsRunnableFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return false;
    if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return true;
    static const char* const kRunnable[] = {
        "desktop", "sh", "bash", "zsh", "csh", "ksh", "fish", "py", "pyc", "pl", "rb", "php", "lua", "tcl",
        "js", "jar", "run", "bin", "appimage", "exe", "com", "bat", "cmd", "msi", "ps1", "vbs", "wsf",
        "scr", "pif", "cpl", "deb", "rpm", "snap", "flatpakref", "elf", "so", "out", "command", "action",
    };
    std::string ext = LowerExtension(path);
    if (!ext.empty() && std::find_if(std::begin(kRunnable), std::end(kRunnable),
                                     [&](const char* e) { return ext == e; }) != std::end(kRunnable))
        return true;
    // Content that the desktop may run whatever the name says.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    char head[4] = {};
    ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n >= 2 && head[0] == '#' && head[1] == '!') return true;
    if (n == 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) return true;
    if (n >= 2 && head[0] == 'M' && head[1] == 'Z') return true;
    return false;
}

}  // namespace platform
