// The number bound to an edit field: how it writes a value and reads the
// field's text back, with the multiplier letters.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "comma_locale.h"
#include "panels/trigger/value_field.h"

namespace {

TEST(ValueField, ReadsTheTextWithItsMultiplier) {
    struct Case {
        std::string text;
        double value;
        bool failed;
    };
    const Case cases[] = {
        {"5k", 5000, false},     {"5 k", 5000, false}, {"5 k  ", 5000, false},
        {"2.5m", 0.0025, false}, {"1T", 1e12, false},  {"1G", 1e9, false},
        {"1M", 1e6, false},      {"3u", 3e-6, false},  {"3n", 3e-9, false},
        {"3p", 3e-12, false},    {"1e3k", 1e6, false}, {"-5k", -5000, false},
        {"  7", 7, false},       {"7", 7, false},      {"7   ", 7, false},  // all blank: unscaled
        {"3K", 3, false},        {"3x", 3, false},     {"100 ", 100, false},
        {"0x10", 0, false},  // decimal only: 0, then an unknown letter
        {"abc", 0, true},        {"", 0, true},        {"inf", 0, true},
        {"k5", 0, true},
    };
    QLineEdit edit;
    CValueField field(&edit);
    field.SetValue(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        field.SetText(c.text);
        EXPECT_DOUBLE_EQ(field.GetValue(), c.value);
        EXPECT_EQ(field.Failed(), c.failed);
        EXPECT_EQ(field.GetText(), c.text);  // reading leaves the text alone
    }
}

TEST(ValueField, WritesWithGAndABlankAndReadsNothingBeforeTheFirstValue) {
    QLineEdit edit;
    CValueField field(&edit);
    edit.setText("5k");
    EXPECT_FALSE(field.HasValue());
    EXPECT_EQ(field.GetValue(), 0);  // no value yet: the text is not read
    const std::pair<double, const char*> written[] = {
        {100, "100 "}, {6553.6, "6553.6 "}, {0.1, "0.1 "}, {1234567, "1.23457e+06 "}};
    for (const auto& [value, text] : written) {
        field.SetValue(value);
        EXPECT_EQ(edit.text().toStdString(), text);
        EXPECT_DOUBLE_EQ(field.StoredValue(), value);
    }
    field.SetText("INF");  // the text only; the stored value stays
    EXPECT_EQ(edit.text().toStdString(), "INF");
    EXPECT_DOUBLE_EQ(field.StoredValue(), 1234567);
    CValueField units(&edit, "ms");
    units.SetValue(5);
    EXPECT_EQ(edit.text().toStdString(), "5 ms");
}

TEST(ValueField, DecimalPointInACommaLocale) {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma locale on this machine";
    QLineEdit edit;
    CValueField field(&edit);
    field.SetValue(0.1);
    EXPECT_EQ(edit.text().toStdString(), "0.1 ");
    field.SetText("2.5k");
    EXPECT_DOUBLE_EQ(field.GetValue(), 2500);
}

}  // namespace
