// What the program says to --help and --version: answered before anything
// needs a display, so that both work on a console or in a script.
#pragma once

#include <optional>
#include <string>

// The text to print when the command line asks for help or the version
// (either word, in any case, anywhere on it); nothing otherwise. Neither word
// holds one of the instrument switches (a, n, r after "/" or "-"), which are
// searched for anywhere in the command line.
std::optional<std::string> CommandLineInfo(int argc, char** argv);
