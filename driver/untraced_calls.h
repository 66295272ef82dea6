// The sixteen driver calls as kvd5830_driver.cpp implements them, before
// traced_calls.cpp wraps each one in the exported function of its name.
#pragma once

#include <cstdint>

namespace untraced {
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
}  // namespace untraced
