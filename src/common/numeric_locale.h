// Numbers in instrument commands and unit texts are written and read with a
// decimal point, whatever locale the toolkit selected for the process (it
// takes the desktop's, which may use a comma). While an object of this class
// lives, the calling thread formats and reads numbers as the "C" locale does;
// other threads are not affected.
#pragma once

#include <locale.h>

class CNumericLocale {
public:
    CNumericLocale() {
        static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
        previous_ = c ? uselocale(c) : static_cast<locale_t>(0);
    }
    ~CNumericLocale() {
        if (previous_) uselocale(previous_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t previous_;
};
