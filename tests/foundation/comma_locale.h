// Switches the process to a locale that writes numbers with a decimal comma,
// as the toolkit does when the desktop runs in such a locale, and back again
// when it goes out of scope. Active() is false when the build could not make
// the locale; tests then skip.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

class CommaLocale {
public:
    CommaLocale() {
        previous_ = std::setlocale(LC_ALL, nullptr);
        setenv("LOCPATH", K5830_COMMA_LOCPATH, 1);
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};
