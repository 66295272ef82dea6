// A default resource manager session: the resource table as it was when the
// manager was opened, and the search over it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resource_table.h"
#include "visa_object.h"

class ResourceManager : public VisaObject {
public:
    explicit ResourceManager(std::shared_ptr<const ResourceTable> table)
        : table_(std::move(table)) {}
    ViStatus GetAttribute(ViAttr attribute, void* value) override;
    ViStatus SetAttribute(ViAttr attribute, ViAttrState value) override;

    const ResourceTable& Table() const { return *table_; }
    // The table's resources that match a VISA search expression, in file order.
    std::vector<std::string> Search(const std::string& expression) const;

private:
    std::shared_ptr<const ResourceTable> table_;  // shared with the process's other managers
};

// The VISA expression match: '?' is any one character, '*' repeats what
// precedes it, '[..]' is a character set; letters match either case.
bool MatchesVisaExpression(const std::string& expression, const std::string& text);
