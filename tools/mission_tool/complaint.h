#pragma once
// What the commands say on standard error when something is wrong: one line, in the program's name.
#include <cstdio>

// Writes "qarn-mission: ", the formatted text and a new line to err.
void complain(std::FILE* err, const char* format, ...) __attribute__((format(printf, 2, 3)));
