#include "instrument/text_results.h"

#include <functional>
#include <map>
#include <utility>

namespace {

// By the operation's name, not the address of its __func__: an override and
// the base body it calls are one operation.
thread_local std::map<std::string, std::string, std::less<>> resultTexts;

}  // namespace

const char* KeepTextResult(const char* operation, std::string text) {
    auto kept = resultTexts.find(operation);
    if (kept == resultTexts.end()) kept = resultTexts.emplace(operation, std::string()).first;
    kept->second = std::move(text);
    return kept->second.c_str();
}
