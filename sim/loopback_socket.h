// Sockets of the simulator, on 127.0.0.1 only.
#pragma once

#include <sys/types.h>

#include <string>

// A non-blocking socket bound to 127.0.0.1:port (0 picks a free port) of
// type SOCK_STREAM (listening, with the system's longest backlog) or
// SOCK_DGRAM; -1 with the reason in error. *boundPort gets the port.
int BindLoopback(int type, int port, int* boundPort, std::string* error);

// Sends of data what the socket takes without waiting; the bytes sent, -1
// when the peer went away.
ssize_t SendNow(int fd, const char* data, size_t size);
