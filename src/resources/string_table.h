#pragma once

#include <string>

// The program's numbered texts: message boxes, captions and panel names are looked up here
// by their resource number.
const std::string& LoadString(int id);
