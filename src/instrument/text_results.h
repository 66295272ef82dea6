// Where the instruments keep the texts their operations return: one text per
// operation and per thread. A caller's text stays valid until its own next
// call of that operation, whatever other threads do meanwhile, so the reader,
// the self test and the user-interface thread never overwrite each other's
// results.
#pragma once

#include <string>

// Keeps text as the calling thread's result of operation (the operation's
// name, its __func__) and returns it.
const char* KeepTextResult(const char* operation, std::string text);
