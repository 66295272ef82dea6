// A process of its own for the trace file tests: loads the driver library
// named by its first argument, makes as many driver calls as its second says
// (each writes a trace line) and ends. With a third argument "nospace" its
// files may not grow, so every write to the trace fails.
#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kvd5830_driver.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    if (argc > 3 && std::strcmp(argv[3], "nospace") == 0) {
        signal(SIGXFSZ, SIG_IGN);  // the write fails instead
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) return 3;
    }
    void* driver = dlopen(argv[1], RTLD_NOW);
    if (!driver) return 4;
    auto timeOut = reinterpret_cast<Kvd5830TimeOutFn>(dlsym(driver, "kvd5830_timeOut"));
    if (!timeOut) return 5;
    const long calls = std::atol(argv[2]);
    for (long i = 0; i < calls; ++i) timeOut(0, 1000);  // no such session: a status, a line
    return 0;
}
