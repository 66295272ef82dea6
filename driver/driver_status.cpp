#include "driver_status.h"

#include "visa_api.h"

namespace {

struct StatusText {
    int32_t status;
    const char* text;
};

const StatusText kTexts[] = {
    {VI_SUCCESS, "Operation completed successfully."},
    {VI_SUCCESS_TERM_CHAR, "The read ended at the termination character."},
    {VI_SUCCESS_MAX_CNT, "The read filled the buffer before the reply ended."},
    {driver_status::kInvalidSession, "The session handle is not that of an open instrument."},
    {driver_status::kNoVisaLibrary, "The VISA library could not be loaded or lacks a function."},
    {driver_status::kBadReply, "The instrument's reply is not of the form the query expects."},
    {driver_status::kBadBlock, "The instrument's binary block is malformed or too short."},
    {driver_status::kBadParameter, "A parameter is missing or out of range."},
    {driver_status::kUnreadableFile, "The algorithm file could not be read."},
    {driver_status::kInstrumentError, "The instrument has errors in its error queue."},
    {driver_status::kNotThisInstrument, "The instrument's identity is not that of a K5830."},
    {driver_status::kNoText, "There is no text for this status."},
    {VI_ERROR_SYSTEM_ERROR, "VISA system error."},
    {VI_ERROR_INV_OBJECT, "The VISA session or object handle is not valid."},
    {VI_ERROR_INV_EXPR, "The resource search expression is not valid."},
    {VI_ERROR_RSRC_NFOUND, "The resource could not be found or did not accept the connection."},
    {VI_ERROR_INV_RSRC_NAME, "The resource name is not valid."},
    {VI_ERROR_TMO, "The operation did not complete within the time-out."},
    {VI_ERROR_NSUP_ATTR, "The resource does not support this attribute."},
    {VI_ERROR_NSUP_ATTR_STATE, "The attribute does not take this value."},
    {VI_ERROR_ATTR_READONLY, "The attribute is read-only."},
    {VI_ERROR_ABORT, "The operation was aborted by a device clear."},
    {VI_ERROR_ALLOC, "Not enough memory for the operation."},
    {VI_ERROR_IO, "An input/output error occurred."},
    {VI_ERROR_USER_BUF, "A buffer passed to VISA is not usable."},
    {VI_ERROR_INV_PARAMETER, "A parameter passed to VISA is not valid."},
    {VI_ERROR_CONN_LOST, "The connection to the instrument was lost."},
};

}  // namespace

const char* DriverStatusText(int32_t status) {
    for (const auto& entry : kTexts)
        if (entry.status == status) return entry.text;
    return nullptr;
}
