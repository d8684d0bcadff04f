#pragma once
// The main loop: one pass per frame until Esc.
#include "editor/editor_state.h"

// Runs passes until Esc.
void runMainLoop();

// What runs after each pass has presented its picture: nothing in the program; a test sets it to
// look at the editor between two passes, without changing what a pass does or in which order.
struct MainLoopHooks {
    void (*afterPass)();
};
extern MainLoopHooks mainLoopHooks;
void resetMainLoopHooks(); // no hook

// Steps of a pass, in the order the loop runs them.
void switchMode(ScanCode key); // F1..F9
void movePointer();            // adds the mouse movement, clamped to the picture
// The view may reach the far edge of the largest layer, scaled by its divisor. The screen height
// counts as 208 (13 whole rows), not 200.
void viewLimits(int32_t* maxX, int32_t* maxY);
void scrollView();          // arrows in modes 0..5, edge scrolling per tick, clamp to the limits
void applyBlockSelection(); // Z, X, A, S and the clamp to the block count, modes 0 and 1
// The drawing of a pass, ready to present: toggles the clear colour, then clears and draws the layers
// (modes 0..6), the mode's overlay, the status lines (modes 0..6) and the pointer.
void drawPicture();
