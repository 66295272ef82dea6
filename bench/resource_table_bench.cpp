// The VISA library's resource table: reading tables of growing size (the
// duplicate check) and matching search expressions with growing numbers of
// repeats. Both should grow in proportion, not faster. Run by make bench.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "resource_manager.h"
#include "resource_table.h"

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
    return 0;
}
