// Algorithm files (".alg"): plain 8-bit text of the source, no header. The
// editor's text separates lines with LF; a file separates them with the three
// bytes CR CR LF, as the files this program has always written do, and files
// with CR LF or LF breaks read the same.
#pragma once

#include <string>

// Reads the whole file into *bytes; false when the path cannot be opened or
// read (a folder among them), and *bytes is then unchanged. Memory running
// out is std::bad_alloc.
bool ReadAlgFile(const std::string& path, std::string* bytes);

// Creates or truncates the file and writes bytes; false when the file could
// not be opened or written whole.
bool WriteAlgFile(const std::string& path, const std::string& bytes);

// The editor's text of a file's bytes: the bytes up to the first NUL (all of
// them when there is none), every CR CR LF, CR LF, LF and lone CR one LF.
std::string EditorTextOf(const std::string& fileBytes);

// The file's bytes of the editor's text: every LF becomes CR CR LF.
std::string FileBytesOf(const std::string& editorText);
