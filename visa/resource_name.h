// VISA resource names that need no table: TCPIP[board]::host::port::SOCKET
// and TCPIP[board]::host[::device name]::INSTR (VXI-11), read by the VISA
// rules: keywords in any case, an optional board number, an IPv4 address, a
// host name or an IPv6 address in brackets.
#pragma once

#include <string>

#include "resource_table.h"

// The device of a VXI-11 host when a resource names none.
constexpr const char* kDefaultDeviceName = "inst0";

// text in lower case (ASCII): resource names and device names compare so.
std::string Lower(const std::string& text);
// A port in decimal digits only, 1 to 65535: the name goes to the resolver
// as written.
bool IsDecimalPort(const std::string& text);

// Fills row (name, transport, host, port or device, interface type TCPIP)
// from a TCPIP resource name; false when the name is not one.
bool ParseTcpipResource(const std::string& name, ResourceRow* row);

// A device name a VXI-11 host can be asked for: printable, without blanks.
bool IsDeviceName(const std::string& name);
// The name as it goes to the host. The standard names (instN, gpibN,M) are
// lower case there, and an address given on the command line arrives upper
// case; other names go as written.
std::string HostDeviceName(const std::string& name);
