#include "objects/stairs_editor.h"

int32_t selectedStairs = -1;
void editStairs() {
    // attaches later
}

void drawStairsOverlay() {
    // attaches later
}
