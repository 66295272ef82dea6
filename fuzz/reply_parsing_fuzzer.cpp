// Instrument replies as the driver reads them: a number read is written back
// and read again as the same number; an integer is also a real of the same
// value; an error entry rebuilt from its parts reads back the same; fields
// are the reply's comma-separated parts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.h"
#include "reply_parsing.h"

using namespace reply_parsing;

namespace {

void CheckNumbers(const std::string& reply) {
    double real = 0;
    if (ToReal64(reply, &real)) {
        FUZZ_CHECK(std::isfinite(real));
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", real);
        double again = 0;
        FUZZ_CHECK(ToReal64(text, &again) && again == real);
    }
    int32_t whole = 0;
    if (ToInt32(reply, &whole)) {
        double asReal = 0;
        FUZZ_CHECK(ToReal64(reply, &asReal) && asReal == whole);
        int32_t again = 0;
        FUZZ_CHECK(ToInt32(std::to_string(whole), &again) && again == whole);
    }
}

void CheckErrorEntry(const std::string& reply) {
    int32_t code = 0;
    std::string message;
    if (!ToErrorEntry(reply, &code, &message)) return;
    std::string rebuilt = std::to_string(code) + ",\"";
    for (char c : message) rebuilt += c == '"' ? std::string("\"\"") : std::string(1, c);
    rebuilt += '"';
    int32_t code2 = 0;
    std::string message2;
    FUZZ_CHECK(ToErrorEntry(rebuilt, &code2, &message2));
    FUZZ_CHECK(code2 == code && message2 == message);
}

void CheckFields(const std::string& reply) {
    size_t commas = 0;
    for (char c : reply) commas += c == ',';
    std::string field;
    for (size_t i = 0; i <= commas && i < 8; ++i)
        FUZZ_CHECK(Field(reply, static_cast<int>(i), &field));
    if (commas < 8) FUZZ_CHECK(!Field(reply, static_cast<int>(commas + 1), &field));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    CheckNumbers(reply);
    CheckErrorEntry(reply);
    CheckFields(reply);
    return 0;
}
