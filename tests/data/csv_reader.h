// A strict RFC 4180 reader for the tests: rows of fields, quoted fields with
// doubled quotes, rows ended by CR LF. A text it cannot read gives no rows.
#pragma once

#include <string>
#include <vector>

using CsvRows = std::vector<std::vector<std::string>>;

// False (and rows cleared) when text is not well-formed CSV.
bool ReadCsv(const std::string& text, CsvRows* rows);

// The exact double of a field (std::from_chars, no locale); false when the
// field is not one number from end to end.
bool ExactDouble(const std::string& field, double* value);
