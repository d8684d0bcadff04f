#pragma once
// The main loop: one pass per frame until Esc.
#include "editor/editor_state.h"
#include "editor/help_pages.h"

// Everything the main loop knows of one editing mode.
struct EditorModeRow {
    EditorMode mode;
    ScanCode key;             // the function key that chooses the mode
    void (*handler)();        // reads the frame's input and changes the mission in place
    void (*overlay)();        // draws the mode's markers and texts over the layers
    const HelpPage* helpPage; // shown after the handler when the key was F10
    void (*entered)();        // what choosing the mode also resets; null for nothing
    bool arrowsScroll;        // the arrow keys move the view
    bool blockSelection;      // Z, X, A, S step the selected block, which the status lines show
    bool layersDrawn;         // cleared with the alternating colour, and layers 1 and 2 drawn
    bool statusLines;         // the layer status lines drawn over the overlay
};

// One row per mode, in EditorMode order.
extern const EditorModeRow editorModes[editorModeCount];

// Runs passes until Esc.
void runMainLoop();

// What runs after each pass has presented its picture: nothing in the program; a test sets it to
// look at the editor between two passes, without changing what a pass does or in which order.
struct MainLoopHooks {
    void (*afterPass)() = nullptr;
};
extern MainLoopHooks mainLoopHooks;
void resetMainLoopHooks(); // no hook

// Steps of a pass, in the order the loop runs them.
void switchMode(ScanCode key); // a mode's function key chooses it
void movePointer();            // adds the mouse movement, clamped to the picture
// The view may reach the far edge of the largest layer, scaled by its divisor. The screen height
// counts as 208 (13 whole rows), not 200.
void viewLimits(int32_t* maxX, int32_t* maxY);
void scrollView();          // arrows where the mode allows, edge scrolling per tick, clamp to the limits
void applyBlockSelection(); // Z, X, A, S and the clamp to the block count, in the modes that select blocks
// The drawing of a pass, ready to present: toggles the clear colour, then clears and draws the layers,
// the mode's overlay and the status lines as the mode's row says, and the pointer.
void drawPicture();
