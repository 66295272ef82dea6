// Programs the installation tests run: a child process with its output in
// files, and the small file readers the tests check that output with.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

using Lines = std::vector<std::string>;

std::string ReadFile(const std::string& path);
Lines ReadLines(const std::string& path);

// A child process with its output in OUTPUT.out and OUTPUT.err; ended with
// SIGTERM when the object goes. Its environment is ours without any K5830_
// variable and without those in unset, plus extra.
class Child {
public:
    Child(const Lines& argv, const Lines& extra, const std::string& output,
          const Lines& unset = {});
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    bool Running();
    void Stop();
    // Runs to its end; the exit code, or -1.
    int Wait();

private:
    pid_t pid_ = -1;
};

// Runs a program to its end: its exit code (-1 when it could not start or
// did not exit), with its standard output and error in out and err.
int RunToEnd(const Lines& argv, const std::string& scratch, std::string* out,
             std::string* err = nullptr, const Lines& extra = {}, const Lines& unset = {});
