// Where our VISA library's resource table lies: the file K5830_VISA_RESOURCES
// names, else the operator's $XDG_CONFIG_HOME/k5830-sfp/visa-resources
// (~/.config when that is unset), else the machine's
// /etc/k5830-sfp/visa-resources. The first that exists is the table, so that
// a program started from the desktop menu, with no variable set, finds one.
#pragma once

#include <string>

constexpr const char* kSystemResourceFolder = "/etc/k5830-sfp";

// The table's path, or empty when there is none. A file named by the variable
// that does not exist is said on standard error before the search goes on.
std::string ResourceTableFile(const std::string& systemFolder = kSystemResourceFolder);
