/*
 * Turns the command line into settings, or into one error text. Parse walks argv once from left to
 * right, writes what it recognises straight into the caller's object and stops at the first bad
 * option. Nothing is undone on failure, so settings made before the bad option stay. Numeric
 * values go through ToInt, which checks both the form and the range. An option given twice keeps
 * its last value, with --scp counting per position.
 */
#include "sim_options.h"

#include <cstdlib>
#include <cstring>

namespace {

// Accepts text only when the whole of it is a decimal number in min..max: "12x" leaves end at the
// 'x' and fails. A number too big for long comes back from strtol as LONG_MAX or LONG_MIN, which
// the range test refuses as long as the limits lie inside those two. *value is written only on
// success.
bool ToInt(const char* text, long min, long max, long* value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (*end != '\0' || v < min || v > max) return false;
    *value = v;
    return true;
}

}  // namespace

// Nothing ties this text to the names handled in Parse: a new option has to be added in both
// places.
const char* SimOptions::Usage() {
    return "usage: k5830-sim [--port N] [--log FILE] [--delay MS] [--silent] [--faults]\n"
           "                 [--test-time MS] [--test-result N] [--cal-time MS] [--cal-result N]\n"
           "                 [--tare-time MS] [--tare-result 0|1]\n"
           "                 [--fifo-size N] [--max-message BYTES] [--max-open-lines BYTES]\n"
           "                 [--idle-timeout MS]\n"
           "                 [--idn TEXT]\n"
           "                 [--vxi11] [--vxi11-port N] [--portmapper-port N]\n"
           "                 [--scp POSITION=TEXT]...\n"
           "       k5830-sim --help | --version\n"
           "A simulated K5830 answering SCPI on 127.0.0.1:N (--port 0 picks a free port).\n"
           "--vxi11 serves VXI-11 too (core channel on --vxi11-port, 0: a free one), known\n"
           "to the system's rpcbind or to its own portmapper on 127.0.0.1:111, or on\n"
           "--portmapper-port N (0: a free one).\n";
}

bool SimOptions::Parse(int argc, char** argv, SimOptions* o, std::string* error, bool* help) {
    *help = false;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        // Null behind the last argument; ToInt and the text options below test for that before
        // they read it.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        auto number = [&](long min, long max, long* out) {
            if (!ToInt(value, min, max, out)) {
                *error = name + " needs a number from " + std::to_string(min) + " to " +
                         std::to_string(max);
                return false;
            }
            // Steps over the value, so that the loop does not take it for an option name.
            ++i;
            return true;
        };
        // The loop goes on after --help, so a bad option behind it still makes Parse return false,
        // with *help already true.
        if (name == "--help" || name == "-h") {
            *help = true;
        } else if (name == "--version") {
            o->showVersion = true;
        } else if (name == "--silent") {
            o->silent = true;
        } else if (name == "--vxi11") {
            o->vxi11 = true;
        } else if (name == "--vxi11-port" || name == "--portmapper-port") {
            if (!number(0, 65535, &n)) return false;
            (name == "--vxi11-port" ? o->vxi11Port : o->portmapperPort) = static_cast<int>(n);
        } else if (name == "--faults") {
            o->faults = true;
        } else if (name == "--port") {
            if (!number(0, 65535, &n)) return false;
            o->port = static_cast<int>(n);
        } else if (name == "--idle-timeout") {
            if (!number(1, 3600000, &n)) return false;
            o->idleTimeoutMs = static_cast<int>(n);
        } else if (name == "--delay" || name == "--test-time" || name == "--cal-time") {
            if (!number(0, 3600000, &n)) return false;
            (name == "--delay"       ? o->replyDelayMs
             : name == "--test-time" ? o->testMs
                                     : o->calMs) = static_cast<int>(n);
        } else if (name == "--tare-time") {
            if (!number(0, 3600000, &n)) return false;
            o->tareMs = static_cast<int>(n);
        } else if (name == "--tare-result") {
            if (!number(0, 1, &n)) return false;
            o->tareResult = static_cast<int>(n);
        } else if (name == "--test-result" || name == "--cal-result") {
            if (!number(-32768, 32767, &n)) return false;
            (name == "--test-result" ? o->testResult : o->calResult) = static_cast<int>(n);
        } else if (name == "--fifo-size") {
            if (!number(1, 10000000, &n)) return false;
            o->fifoCapacity = static_cast<size_t>(n);
        } else if (name == "--max-message") {
            if (!number(256, 64 << 20, &n)) return false;
            o->maxMessage = static_cast<size_t>(n);
        } else if (name == "--max-open-lines") {
            if (!number(256, 1L << 30, &n)) return false;
            o->maxOpenLines = static_cast<size_t>(n);
        } else if (name == "--log" || name == "--idn" || name == "--scp") {
            // Whatever follows counts as the value, even with leading dashes: "--log --silent"
            // sets logPath to "--silent".
            if (!value) {
                *error = name + " needs a value";
                return false;
            }
            ++i;
            if (name == "--log") {
                o->logPath = value;
            } else if (name == "--idn") {
                o->identity = value;
            } else {
                // Only the first '=' divides, and exactly one character must stand before it:
                // "3=A=B" gives position 3 the text "A=B", while "12=A" fails. The digit test
                // keeps the index within the eight entries of scpTypes.
                const char* eq = std::strchr(value, '=');
                if (!eq || eq - value != 1 || value[0] < '0' || value[0] > '7') {
                    *error = "--scp needs POSITION=TEXT with a position from 0 to 7";
                    return false;
                }
                o->scpTypes[static_cast<size_t>(value[0] - '0')] = eq + 1;
            }
        } else {
            *error = "unknown option " + name;
            return false;
        }
    }
    return true;
}
