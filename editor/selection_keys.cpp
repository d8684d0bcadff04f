/*
 * Moves a selection by one Z/X/A/S step in 64 bits, then clamps it: value 5, key S, range 0..9
 * gives 9.
 */
#include "editor/selection_keys.h"

int32_t stepSelection(int32_t value, ScanCode key, int32_t lowest, int32_t highest) {
    int64_t stepped = value;
    if (key == keyZ) stepped -= 1;
    if (key == keyX) stepped += 1;
    if (key == keyA) stepped -= 10;
    if (key == keyS) stepped += 10;
    if (stepped < lowest) stepped = lowest;
    if (stepped > highest) stepped = highest;
    return int32_t(stepped);
}
