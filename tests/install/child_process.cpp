/*
 * Starts a program with a filtered environment and its output sent to files, then waits for it or
 * stops it. A positive pid_ means a child that has not been reaped yet; each path that reaps it
 * sets -1, so no later call waits for or signals a number the system may have given to another
 * process. RunToEnd puts the steps together and reads the files once the child has ended.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

// A file that cannot be opened gives an empty text, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

Lines ReadLines(const std::string& path) {
    std::ifstream file(path);
    Lines lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

Child::Child(const Lines& argv, const Lines& extra, const std::string& output, const Lines& unset) {
    Lines environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // For "HOME=/root" the name is "HOME"; comparing whole names keeps an entry in unset from
        // removing others that merely begin alike.
        const std::string name = entry.substr(0, entry.find('='));
        if (name.compare(0, 6, "K5830_") != 0 &&
            std::find(unset.begin(), unset.end(), name) == unset.end())
            environment.push_back(entry);
    }
    // Added after the filter, so K5830_ variables given here do reach the child. An inherited
    // variable is not replaced: to change one, name it in unset as well.
    environment.insert(environment.end(), extra.begin(), extra.end());
    // These hold pointers into argv and environment, which must stay unchanged until the spawn has
    // returned.
    std::vector<char*> args, env;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (output + ".out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (output + ".err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // No search through PATH takes place, so the first argument must be a path. A failed spawn
    // leaves the number unspecified, hence the reset.
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

bool Child::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // Zero means still running. Any other result ends the tracking and drops the exit status, so a
    // later Wait() gives -1.
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    pid_ = -1;
    return false;
}

void Child::Stop() {
    // Asking first reaps a child that has already ended, so the signal goes only to one still
    // ours.
    if (!Running()) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

int Child::Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    // A child ended by a signal has no exit code and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunToEnd(const Lines& argv, const std::string& scratch, std::string* out, std::string* err,
             const Lines& extra, const Lines& unset) {
    Child child(argv, extra, scratch, unset);
    const int code = child.Started() ? child.Wait() : -1;
    if (out) *out = ReadFile(scratch + ".out");
    if (err) *err = ReadFile(scratch + ".err");
    return code;
}
