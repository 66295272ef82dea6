// Unit texts: a failed read gives 0; a value formatted for display reads back
// as the same value to the three digits shown; the buffer and the string
// forms of the formatting agree.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/eng_units.h"
#include "fuzz_check.h"

namespace {

// %.3g keeps three significant digits: at most half a unit of the third off.
bool CloseEnough(double a, double b) { return std::fabs(a - b) <= 5.01e-3 * std::fabs(a) + 1e-300; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 4;  // the three unit families and one without units
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, text.find('\0'));

    int failed = -1;
    const double value = ParseEngValue(text, kind, failed);
    FUZZ_CHECK(failed == 0 || failed == 1);
    if (failed) FUZZ_CHECK(value == 0.0);
    FUZZ_CHECK(!std::isnan(value));

    std::string formatted = text;
    FormatEngValue(formatted, kind);
    if (text.size() < kEngBufferSize) {
        char buffer[kEngBufferSize] = {};
        std::memcpy(buffer, text.data(), text.size());
        FormatEngValue(buffer, kind);
        FUZZ_CHECK(formatted == buffer);
    }
    if (formatted == text || failed) return 0;
    // The text was rewritten: it names the value the number at its start had.
    int plainFailed = -1;
    const double plain = ParseEngValue(text, -1, plainFailed);
    int backFailed = -1;
    const double back = ParseEngValue(formatted, kind, backFailed);
    if (!std::isfinite(plain * 1e6)) return 0;  // shown as inf: nothing to read back
    FUZZ_CHECK(backFailed == 0);
    FUZZ_CHECK(CloseEnough(plain, back));
    return 0;
}
