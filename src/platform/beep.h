// The default beep. The program installs the toolkit's beep; tests count.
#pragma once

#include <functional>

void Beep();

// Replaces the beep; returns the previous one.
std::function<void()> SetBeepHandler(std::function<void()> handler);
