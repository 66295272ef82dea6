// The sixteen driver calls as kvd5830_driver.cpp implements them, before
// traced_calls.cpp wraps each one in the exported function of its name. Each
// takes the type of its exported twin, so the two cannot drift apart.
#pragma once

#include "kvd5830_driver.h"

namespace untraced {
decltype(::kvd5830_init) kvd5830_init;
decltype(::kvd5830_timeOut) kvd5830_timeOut;
decltype(::kvd5830_errorQueryDetect) kvd5830_errorQueryDetect;
decltype(::kvd5830_self_test) kvd5830_self_test;
decltype(::kvd5830_cmd) kvd5830_cmd;
decltype(::kvd5830_cmdString_Q) kvd5830_cmdString_Q;
decltype(::kvd5830_cmdInt32_Q) kvd5830_cmdInt32_Q;
decltype(::kvd5830_cmdReal64_Q) kvd5830_cmdReal64_Q;
decltype(::kvd5830_readCVT_Q) kvd5830_readCVT_Q;
decltype(::kvd5830_readFifo_Q) kvd5830_readFifo_Q;
decltype(::kvd5830_error_message) kvd5830_error_message;
decltype(::kvd5830_error_query) kvd5830_error_query;
decltype(::kvd5830_dcl) kvd5830_dcl;
decltype(::kvd5830_downloadAlg) kvd5830_downloadAlg;
decltype(::kvd5830_algArray) kvd5830_algArray;
decltype(::kvd5830_revision_query) kvd5830_revision_query;
}  // namespace untraced
