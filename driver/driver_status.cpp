/*
 * Turns a status code into a fixed English sentence by searching one constant table. The table
 * holds the library's own codes beside those of VISA, because the driver functions hand VISA's
 * codes to their caller unchanged and one lookup has to explain both. Nothing writes to the table,
 * so lookups from several threads need no lock.
 */
#include "driver_status.h"

#include "visa_api.h"

namespace {

// One row of the table. The text points to a string literal, which lives as long as the library,
// so nobody copies or frees it.
struct StatusText {
    int32_t status;
    const char* text;
};

// Rows are found by exact value, so their order matters only if a code were listed twice: the
// first row would win. Some non-negative codes are here as well, since a function may return a
// success with extra information. A status added to driver_status.h needs a row here, or
// kvd5830_error_message answers kNoText for it. kNoText has its own row, so even that answer can
// be explained.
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
    {driver_status::kAlgorithmTooLarge,
     "The algorithm is larger than the instrument's algorithm memory."},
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
    {VI_SUCCESS_DEV_NPRESENT, "The session opened, but the device does not respond yet."},
    {VI_WARN_NSUP_ATTR_STATE, "The attribute value is not supported; the operation went on."},
    {VI_ERROR_RSRC_LOCKED, "The resource is locked by another session."},
    {VI_ERROR_INV_ACC_MODE, "The access mode is not valid."},
    {VI_ERROR_CLOSING_FAILED, "The VISA session could not be closed."},
    {VI_ERROR_RAW_WR_PROT_VIOL, "A protocol violation occurred while writing to the instrument."},
    {VI_ERROR_RAW_RD_PROT_VIOL, "A protocol violation occurred while reading from the instrument."},
    {VI_ERROR_OUTP_PROT_VIOL, "A protocol error occurred while sending to the instrument."},
    {VI_ERROR_INP_PROT_VIOL, "A protocol error occurred while receiving from the instrument."},
    {VI_ERROR_INV_SETUP, "The VISA setup is not consistent; the operation cannot start."},
    {VI_ERROR_NLISTENERS, "No instrument is listening on the bus."},
    {VI_ERROR_NSUP_OPER, "The resource does not support this operation."},
    {VI_ERROR_RSRC_BUSY, "The resource is busy with another operation."},
    {VI_ERROR_INV_LENGTH, "The length given is not valid."},
    {VI_ERROR_LIBRARY_NFOUND, "A library VISA needs could not be found."},
    {VI_ERROR_CONN_LOST, "The connection to the instrument was lost."},
};

}  // namespace

// Compares the whole code, not just its sign or range. For kBadReply the scan stops at that row
// and returns its literal, which the caller must not free.
const char* DriverStatusText(int32_t status) {
    for (const auto& entry : kTexts)
        if (entry.status == status) return entry.text;
    // Null, not a general phrase, lets kvd5830_error_message tell an unknown code from a known one
    // and return kNoText.
    return nullptr;
}
