/*
 * Compares each argument in turn with the two words, whole and ignoring case, and hands back
 * finished text that main prints to stdout before it builds the application.
 */
#include "app/command_line_info.h"

#include <strings.h>

namespace {

const char* const kHelp =
    "usage: k5830-sfp [/a ADDRESS | -a ADDRESS] [/n | -n] [/r | -r]\n"
    "       k5830-sfp --help | --version\n"
    "The soft front panel of the K5830 measurement and DAC instrument. Without a\n"
    "VISA library, a driver library or an instrument it runs emulated.\n"
    "\n"
    "  /a, -a ADDRESS  open the instrument at this VISA resource address instead of\n"
    "                  searching\n"
    "  /n, -n          let the operator choose from all instruments found\n"
    "  /r, -r          reset the instrument when it is opened\n"
    "  --help          show this text\n"
    "  --version       show the program's version\n"
    "Switches may be written in either case. See k5830-sfp(1) for the environment\n"
    "and the files the program reads.\n";

}  // namespace

std::optional<std::string> CommandLineInfo(int argc, char** argv) {
    // Starts at 1 because argv[0] is the program's own name. The first match wins: "--version
    // --help" gives the version line.
    for (int i = 1; i < argc; ++i) {
        if (strcasecmp(argv[i], "--help") == 0) return std::string(kHelp);
        if (strcasecmp(argv[i], "--version") == 0)
            return std::string("k5830-sfp ") + K5830_VERSION + "\n";
    }
    // main takes the empty optional as its sign to go on starting.
    return std::nullopt;
}
