// The readings the program holds, as one CSV text (RFC 4180): a header row,
// then the main panel's CVT readings and the FIFO panel's last read, each
// value in its shortest form that reads back to the same double, with "." as
// decimal point whatever the locale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ReadingsCsvData {
    // The CVT readings of elements cvtBase, cvtBase + 1, ...; empty when no
    // reading has been taken.
    std::vector<double> cvtValues;
    int32_t cvtBase = 0;
    // The channel each element holds (scan list entry i lands in element
    // kFirstCvtElement + i); 0 where none is known.
    std::vector<int> cvtChannels;
    std::string cvtReadAt;  // when they were read, ISO 8601
    // Every reading of the FIFO panel's last read, in FIFO order.
    std::vector<double> fifoValues;
};

constexpr int kFirstCvtElement = 10;
extern const char* const kReadingsCsvHeader;

// The channel of the scan list whose readings land in CVT element, or 0.
int ChannelOfElement(const std::string& scanList, int element);

// The whole file, rows ended by CR LF.
std::string FormatReadingsCsv(const ReadingsCsvData& data);

// A field as RFC 4180 writes it: quoted (quotes doubled) when it holds a
// comma, a quote or a line break.
std::string CsvField(const std::string& text);

// The shortest text that reads back to exactly value (std::to_chars): no
// locale, flagged readings such as 9.91e+37 as they are.
std::string ExactNumber(double value);
