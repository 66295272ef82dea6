// Algorithm files (".alg"): plain 8-bit text of the source, no header. The
// editor's text separates lines with LF; a file separates them with the three
// bytes CR CR LF, as the files this program has always written do, and files
// with CR LF or LF breaks read the same.
#pragma once

#include <cstdint>
#include <string>

#include "instrument/instr_codes.h"

// Why a file is refused beside its not opening: it is no regular file (a
// FIFO, a device), or too large for an algorithm the instrument can hold.
extern const char* const kNotRegularReason;
extern const char* const kTooLargeReason;

// The most bytes a file may hold whose editor text fits the instrument's
// algorithm memory (its breaks CR CR LF).
constexpr uint64_t kLongestAlgFile = 3 * uint64_t{kAlgMemoryBytes};

// Reads the whole file into *bytes; false when the path cannot be opened or
// read (a folder among them), and *bytes is then unchanged. A FIFO or a
// device is refused unread, and so is a file past kLongestAlgFile: *reason
// then says why (else it is left empty). Memory running out is
// std::bad_alloc.
bool ReadAlgFile(const std::string& path, std::string* bytes, std::string* reason);

// Creates or truncates the file and writes bytes; false when the file could
// not be opened or written whole. What exists and is no regular file, other
// than a folder, is not opened: *reason says so.
bool WriteAlgFile(const std::string& path, const std::string& bytes, std::string* reason);

// The editor's text of a file's bytes: the bytes up to the first NUL (all of
// them when there is none), every CR CR LF, CR LF, LF and lone CR one LF.
std::string EditorTextOf(const std::string& fileBytes);

// The file's bytes of the editor's text: every LF becomes CR CR LF.
std::string FileBytesOf(const std::string& editorText);
