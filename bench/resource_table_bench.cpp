// The VISA library's resource table: reading tables of growing size (the
// duplicate check) and matching search expressions with growing numbers of
// repeats. Both should grow in proportion, not faster. Then what a process
// pays for a large table file: the program's resource manager and the
// driver's, both opened through libvisa.so, beside one read of the file.
// Run by make bench.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "resource_manager.h"
#include "resource_table.h"
#include "visa_api.h"

namespace {

double Seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Table(int rows) {
    std::string text;
    for (int i = 0; i < rows; ++i)
        text += "VXI" + std::to_string(i % 10) + "::" + std::to_string(i) +
                "::INSTR  tcp=127.0.0.1:5025  intf=2  manf=4095\n";
    return text;
}

// Opens the default resource manager as the program does, then as the
// driver's init does, over a table file of rows rows; prints the time of both
// beside one read of the file. Returns false when something fails.
bool OpenTwiceBesideOneRead(int rows) {
    char folder[] = "/tmp/resource-table-bench-XXXXXX";
    if (!mkdtemp(folder)) return false;
    const std::string path = std::string(folder) + "/visa-resources";
    std::ofstream(path) << Table(rows);
    // An old file, as an operator's table is: a table written this instant is
    // always read again, in case it is rewritten within the clock's step.
    const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, path.c_str(), old, 0);
    setenv("K5830_VISA_RESOURCES", path.c_str(), 1);
    bool ok = false;
    void* visa = dlopen(K5830_VISA_PATH, RTLD_NOW | RTLD_LOCAL);
    auto open =
        visa ? reinterpret_cast<ViOpenDefaultRMFn>(dlsym(visa, "viOpenDefaultRM")) : nullptr;
    auto close = visa ? reinterpret_cast<ViCloseFn>(dlsym(visa, "viClose")) : nullptr;
    if (open && close) {
        ViSession program = 0, driver = 0;
        const double ours = Seconds([&] {
            if (open(&program) == VI_SUCCESS) open(&driver);
        });
        size_t read = 0;
        const double once = Seconds([&] {
            std::vector<std::string> errors;
            read = ResourceTable::FromFile(path, &errors).Rows().size();
        });
        ok = read == static_cast<size_t>(rows) && program && driver;
        if (ok) std::printf("%-28d %10.3f %14.3f %10.2f\n", rows, ours, once, ours / once);
        close(driver);
        close(program);
    }
    unlink(path.c_str());
    rmdir(folder);
    return ok;
}

}  // namespace

int main() {
    std::printf("%-28s %10s %14s\n", "table rows", "seconds", "us per row");
    for (int rows : {10000, 20000, 40000, 80000, 160000}) {
        std::string text = Table(rows);
        size_t kept = 0;
        double s = Seconds([&] {
            std::vector<std::string> errors;
            kept = ResourceTable::Parse(text, &errors).Rows().size();
        });
        if (kept != static_cast<size_t>(rows)) return 1;
        std::printf("%-28d %10.3f %14.3f\n", rows, s, s * 1e6 / rows);
    }
    std::printf("\n%-28s %10s\n", "\"?*\" repeats, no match", "seconds");
    const std::string name(255, 'A');
    for (int repeats : {10, 20, 40, 80, 160, 320}) {
        std::string expression;
        for (int i = 0; i < repeats; ++i) expression += "?*";
        expression += "X";
        bool matched = true;
        double s = Seconds([&] { matched = MatchesVisaExpression(expression, name); });
        if (matched) return 1;
        std::printf("%-28d %10.6f\n", repeats, s);
    }
    std::printf("\n%-28s %10s %14s %10s\n", "table file rows", "two RMs s", "one read s", "ratio");
    if (!OpenTwiceBesideOneRead(160000)) return 1;
    return 0;
}
