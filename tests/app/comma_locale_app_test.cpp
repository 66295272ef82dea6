// The program on a desktop whose locale writes a decimal comma: the toolkit
// takes that locale when the application object is made, and the application
// puts numbers back to the decimal point, for its own texts and for the
// driver library's number parsing in the same process. Its own main(): the
// locale has to be in the environment before the application object exists.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/sfp_app.h"

namespace {

// Whether this machine could make the comma locale at all.
bool commaLocaleAvailable = false;

std::string Format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

TEST(CommaLocaleAppTest, NumbersKeepTheDecimalPoint) {
    if (!commaLocaleAvailable) GTEST_SKIP() << "no comma locale on this machine";
    struct Case {
        const char* pattern;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"%g", 0.5, "0.5"},
        {"%.3g", 0.00125, "0.00125"},
        {"%lg", -12.75, "-12.75"},
        {"%g", 9.91e37, "9.91e+37"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.pattern, c.value), c.text) << c.pattern;

    // Replies parsed as the driver library parses them.
    char* end = nullptr;
    const char* reply = "+1.250000E-03,2.5";
    EXPECT_DOUBLE_EQ(std::strtod(reply, &end), 0.00125);
    EXPECT_EQ(*end, ',') << "the whole number was read";
    double a = 0, b = 0;
    EXPECT_EQ(std::sscanf(reply, "%lf,%lf", &a, &b), 2);
    EXPECT_DOUBLE_EQ(b, 2.5);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM") || !*std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    // The desktop's locale, as a German desktop session sets it.
    setenv("LOCPATH", K5830_COMMA_LOCPATH, 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    commaLocaleAvailable =
        std::setlocale(LC_ALL, "") != nullptr && Format("%g", 0.5) == std::string("0,5");
    std::setlocale(LC_ALL, "C");
    int appArgc = 1;
    CSfpApp app(appArgc, argv);
    return RUN_ALL_TESTS();
}
