#pragma once
// The stairs editor (mode 4).
#include <cstdint>
void editStairs();
void drawStairsOverlay();
extern int32_t selectedStairs; // -1 when none is selected
