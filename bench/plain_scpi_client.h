// The yardstick of the stack benchmark: a plain blocking socket loop, one
// send per command (newline included), replies read up to their newline.
#pragma once

#include <string>
#include <vector>

class PlainScpiClient {
public:
    ~PlainScpiClient();
    bool Connect(int port);
    bool Send(const std::string& command);
    bool Query(const std::string& query, std::string* reply);
    // A query whose reply is a definite-length block of big-endian reals.
    bool QueryReals(const std::string& query, std::vector<double>* values);

private:
    bool Fill();
    bool ReadExact(size_t count, std::string* out);
    int fd_ = -1;
    std::string buffer_;
    size_t pos_ = 0;
};
