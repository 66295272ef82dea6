// Sockets of the simulator, on 127.0.0.1 only.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

// A non-blocking socket bound to 127.0.0.1:port (0 picks a free port) of
// type SOCK_STREAM (listening, with the system's longest backlog) or
// SOCK_DGRAM; -1 with the reason in error. *boundPort gets the port.
int BindLoopback(int type, int port, int* boundPort, std::string* error);

// Sends of data what the socket takes without waiting; the bytes sent, -1
// when the peer went away.
ssize_t SendNow(int fd, const char* data, size_t size);

// Reads what has arrived without waiting, a chunk at a time, for at most
// rounds chunks while more() holds, handing each to take (false: stop and
// fail). False when the peer went away or take refused; what is left waits
// for the next call.
bool ReceiveNow(int fd, int rounds, const std::function<bool()>& more,
                const std::function<bool(const char* data, size_t size)>& take);
