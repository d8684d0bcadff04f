#pragma once
// The keys that choose a number in several modes: Z and X one down and up, A and S ten.
#include "platform/input.h"
#include "platform/scan_codes.h"

#include <cstdint>

// The value after the key's step, held within lowest..highest (highest wins should they cross). In
// 64 bits, so a value taken from a damaged file anywhere in the 32-bit range cannot overflow.
int32_t stepSelection(int32_t value, ScanCode key, int32_t lowest, int32_t highest);
