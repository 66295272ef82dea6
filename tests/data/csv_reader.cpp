/*
 * ReadCsv walks the text once with a single index, one field per pass, and gives up all rows if
 * anything breaks the format, so a caller never gets half a table. ExactDouble turns one such
 * field into a number.
 */
#include "csv_reader.h"

#include <charconv>

bool ReadCsv(const std::string& text, CsvRows* rows) {
    rows->clear();
    std::vector<std::string> row;
    std::string field;
    size_t i = 0;
    bool ok = true;
    while (ok && i < text.size()) {
        field.clear();
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    ok = false;
                    break;
                }
                if (text[i] == '"') {
                    // A doubled quote stands for one: "a""b" in quotes reads as a"b. A single one
                    // closes the field.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(text[i++]);
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n' &&
                   text[i] != '"')
                field.push_back(text[i++]);
        }
        if (!ok) break;
        row.push_back(field);
        if (i < text.size() && text[i] == ',') {
            ++i;
        } else if (text.compare(i, 2, "\r\n") == 0) {
            i += 2;
            rows->push_back(row);
            row.clear();
        } else {
            ok = false;  // a bare LF, a quote inside a field, or no row end
        }
    }
    // Catches a text such as "a," that ends after a comma, where the loop stops with ok still
    // true.
    if (!row.empty()) ok = false;
    if (!ok) rows->clear();
    return ok;
}

bool ExactDouble(const std::string& field, double* value) {
    const char* end = field.data() + field.size();
    const auto result = std::from_chars(field.data(), end, *value);
    return result.ec == std::errc() && result.ptr == end && !field.empty();
}
