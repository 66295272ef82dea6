// The instrument driver library's C interface, shared by the program, our
// own driver library and the test fixtures. Status: negative means failure.
#pragma once

#include <cstdint>

extern "C" {
int32_t kvd5830_init(const char* resource, uint16_t idQuery, uint16_t reset, uint32_t* session);
int32_t kvd5830_timeOut(uint32_t session, int32_t milliseconds);
int32_t kvd5830_errorQueryDetect(uint32_t session, uint16_t on);
int32_t kvd5830_self_test(uint32_t session, int16_t* result, char message[256]);
int32_t kvd5830_cmd(uint32_t session, const char* command);
int32_t kvd5830_cmdString_Q(uint32_t session, const char* query, int32_t size, char* reply);
int32_t kvd5830_cmdInt32_Q(uint32_t session, const char* query, int32_t* value);
int32_t kvd5830_cmdReal64_Q(uint32_t session, const char* query, double* value);
int32_t kvd5830_readCVT_Q(uint32_t session, int32_t first, int32_t count, double* readings);
int32_t kvd5830_readFifo_Q(uint32_t session, int32_t count, int32_t size, double* readings,
                           int32_t* read);
int32_t kvd5830_error_message(uint32_t session, int32_t status, char message[256]);
int32_t kvd5830_error_query(uint32_t session, int32_t* code, char message[512]);
int32_t kvd5830_dcl(uint32_t session);
int32_t kvd5830_downloadAlg(uint32_t session, const char* name, int32_t swapSize,
                            const char* source);
int32_t kvd5830_algArray(uint32_t session, const char* algorithm, const char* array,
                         const double* values, int32_t count);
int32_t kvd5830_revision_query(uint32_t session, char driverRevision[256],
                               char firmwareRevision[256]);
// Optional, only in our driver (a vendor's lacks it): every line of the SCPI
// trace, without its newline, goes to callback on the calling thread; null
// stops it, and once it returns the previous callback runs no more.
void kvd5830_setTraceCallback(void (*callback)(const char* line, void* context), void* context);
}

// Pointer types for binding the functions with dlsym.
using Kvd5830InitFn = decltype(&kvd5830_init);
using Kvd5830TimeOutFn = decltype(&kvd5830_timeOut);
using Kvd5830ErrorQueryDetectFn = decltype(&kvd5830_errorQueryDetect);
using Kvd5830SelfTestFn = decltype(&kvd5830_self_test);
using Kvd5830CmdFn = decltype(&kvd5830_cmd);
using Kvd5830CmdStringQFn = decltype(&kvd5830_cmdString_Q);
using Kvd5830CmdInt32QFn = decltype(&kvd5830_cmdInt32_Q);
using Kvd5830CmdReal64QFn = decltype(&kvd5830_cmdReal64_Q);
using Kvd5830ReadCvtQFn = decltype(&kvd5830_readCVT_Q);
using Kvd5830ReadFifoQFn = decltype(&kvd5830_readFifo_Q);
using Kvd5830ErrorMessageFn = decltype(&kvd5830_error_message);
using Kvd5830ErrorQueryFn = decltype(&kvd5830_error_query);
using Kvd5830DclFn = decltype(&kvd5830_dcl);
using Kvd5830DownloadAlgFn = decltype(&kvd5830_downloadAlg);
using Kvd5830AlgArrayFn = decltype(&kvd5830_algArray);
using Kvd5830RevisionQueryFn = decltype(&kvd5830_revision_query);
using Kvd5830SetTraceCallbackFn = decltype(&kvd5830_setTraceCallback);
