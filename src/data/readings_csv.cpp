/*
 * Turns the collected readings into CSV text. FormatReadingsCsv writes the header, then the CVT
 * rows, then the FIFO rows; AppendRow passes each field through CsvField, so callers hand over
 * plain text.
 */
#include "data/readings_csv.h"

#include <charconv>

#include "common/chan_list.h"

const char* const kReadingsCsvHeader = "source,index,element,channel,value,read_at";

namespace {

constexpr const char* kRowEnd = "\r\n";

void AppendRow(const std::vector<std::string>& fields, std::string* out) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out->push_back(',');
        out->append(CsvField(fields[i]));
    }
    out->append(kRowEnd);
}

}  // namespace

// Element 12 is entry 2 of the scan list. An element below the first or past the last entry gives
// 0.
int ChannelOfElement(const std::string& scanList, int element) {
    const ChannelSet set = ParseChannelList(scanList);
    const int entry = element - kFirstCvtElement;
    return entry >= 0 && entry < set.Count() ? set.entries[entry] : 0;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside is written twice: a"b becomes "a""b".
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string ExactNumber(double value) {
    // The shortest form of a double takes at most 24 characters, so the buffer suffices; to_chars
    // writes no terminating NUL, hence the end pointer.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string FormatReadingsCsv(const ReadingsCsvData& data) {
    std::string out = kReadingsCsvHeader;
    out.append(kRowEnd);
    for (size_t i = 0; i < data.cvtValues.size(); ++i) {
        // cvtChannels may be shorter than cvtValues; a value without a known channel gets an empty
        // field, not a 0.
        const int channel = i < data.cvtChannels.size() ? data.cvtChannels[i] : 0;
        AppendRow({"CVT", std::to_string(i + 1), std::to_string(data.cvtBase + static_cast<int>(i)),
                   channel ? std::to_string(channel) : "", ExactNumber(data.cvtValues[i]),
                   data.cvtReadAt},
                  &out);
    }
    for (size_t i = 0; i < data.fifoValues.size(); ++i)
        AppendRow({"FIFO", std::to_string(i + 1), "", "", ExactNumber(data.fifoValues[i]), ""},
                  &out);
    return out;
}
