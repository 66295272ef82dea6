// Small text operations shared by the panels and the instrument layer.
#pragma once

#include <string>

// Removes leading and trailing space characters; tabs and other characters
// stay.
void TrimBlanks(std::string& text);
// The same on a NUL-terminated text, in place. A null text is left alone.
void TrimBlanks(char* text);

// Position of the first ch at or after start, or -1 when there is none or
// start is at or past the end. A negative start searches from 0.
int FindCharFrom(const std::string& text, int start, char ch);

// The characters from first to last, both inclusive; empty when
// first == last + 1. Positions outside the text are clipped to it.
std::string SubstringBetween(const std::string& text, int first, int last);

// A dialog's integer field read as a decimal number: leading blanks and a
// sign are taken, reading stops at the first other character, and a text
// without a number, or a number beyond int, reads as 0.
int ReadDecimalInt(const std::string& text);
