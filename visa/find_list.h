// The rest of a resource search, handed out one name per viFindNext.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "visa_object.h"

class FindList : public VisaObject {
public:
    explicit FindList(std::vector<std::string> names) : names_(std::move(names)) {}
    ViStatus GetAttribute(ViAttr, void*) override { return VI_ERROR_NSUP_ATTR; }
    ViStatus SetAttribute(ViAttr, ViAttrState) override { return VI_ERROR_NSUP_ATTR; }
    // The next name, or false when the list is used up.
    bool Next(std::string* name) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (next_ >= names_.size()) return false;
        *name = names_[next_++];
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> names_;
    size_t next_ = 0;
};
