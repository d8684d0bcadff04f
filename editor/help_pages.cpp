/*
 * Keeps one fixed table of help lines per editing mode, wraps each table in a HelpPage that
 * carries its line count, and orders the pages in helpPages by EditorMode value. showHelpPage
 * clears the frame, prints the chosen page centred row by row, presents it, then polls input once
 * per tick until something arrives. offerHelpPage is the per-frame hook that opens a page only
 * when the frame's key is F10. The wait writes into the shared editor state, so when it returns,
 * editor.key and the mouse fields hold the input that closed the page.
 */
#include "editor/help_pages.h"

#include "editor/editor_state.h"
#include "platform/ending.h"
#include "platform/present.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"

#include <cstddef>

namespace {

// One page per mode: each line is printed centred at its row.
// clang-format off
const HelpLine mapEditorHelp[] = {
    {0, "MAP EDITOR HELP"},
    {20, "LEFT MOUSEBUTTON - DRAW BLOCKS"},
    {30, "RIGHT MOUSEBUTTON - MARK AREAS"},
    {40, "1,2 - SELECT LAYER TO WORK ON"},
    {50, "3,4 - TOGGLE LAYER VISIBILITY"},
    {60, "O - LAYER SIZE & OPTIONS"},
    {70, "G - GRAB BLOCK UNDER CURSOR"},
    {80, "P - PUT MARKED AREA TO COPYBUFFER"},
    {90, "T - TAKE AREA FROM COPYBUFFER"},
    {100, "F,B - FILL MARKED AREA"},
    {110, "Z,X - SELECT BLOCK"},
    {120, "A,S - SELECT BLOCK FAST"},
    {130, "I,J,K,M - CHANGE SIZE FAST IN LAYER OPT."},
    {140, "F10 - HELP SCREEN"},
    {150, "F11 - LOAD MISSION"},
    {160, "F12 - SAVE MISSION"},
    {170, "SCROLL LOCK - TURN SCROLLING ON/OFF"},
};

// Rows are pixel rows from the top: the title sits at 0 and each entry is 10 below the one before.
const HelpLine blockInfoEditorHelp[] = {
    {0, "BLOCKINFO EDITOR HELP"},
    {20, "LEFT MOUSEBUTTON - SET BLOCKINFO BITS"},
    {30, "RIGHT MOUSEBUTTON - CLEAR BLOCKINFO BITS"},
    {40, "C - CLEAR BLOCKINFO"},
    {50, "P - PUT BLOCKINFO TO COPYBUFFER"},
    {60, "T - TAKE BLOCKINFO FROM COPYBUFFER"},
    {70, "Z,X - SELECT BLOCK"},
    {80, "A,S - SELECT BLOCK FAST"},
    {90, "F10 - HELP SCREEN"},
    {100, "F11 - LOAD MISSION"},
    {110, "F12 - SAVE MISSION"},
    {120, "SCROLL LOCK - TURN SCROLLING ON/OFF"},
};

const HelpLine exactActorEditorHelp[] = {
    {0, "EXACT ACTOR EDITOR HELP"},
    {20, "LEFT MOUSEBUTTON - CREATE EXACT ACTOR"},
    {30, "RIGHT MOUSEBUTTON - REMOVE EXACT ACTOR"},
    {40, "G - GRAB ACTOR UNDER CURSOR"},
    {50, "Z,X - SELECT ACTOR"},
    {60, "A,S - SELECT ACTOR FAST"},
    {70, "Q,W - ROTATE ACTOR"},
    {80, "F10 - HELP SCREEN"},
    {90, "F11 - LOAD MISSION"},
    {100, "F12 - SAVE MISSION"},
    {110, "SCROLL LOCK - TURN SCROLLING ON/OFF"},
};

const HelpLine randomActorEditorHelp[] = {
    {0, "RANDOM ACTOR EDITOR HELP"},
    {20, "LEFT MOUSEBUTTON - CREATE RANDOM ACTOR"},
    {30, "RIGHT MOUSEBUTTON - REMOVE RANDOM ACTOR"},
    {40, "G - GRAB ACTOR UNDER CURSOR"},
    {50, "Z,X - SELECT ACTOR"},
    {60, "A,S - SELECT ACTOR FAST"},
    {70, "F10 - HELP SCREEN"},
    {80, "F11 - LOAD MISSION"},
    {90, "F12 - SAVE MISSION"},
    {100, "SCROLL LOCK - TURN SCROLLING ON/OFF"},
};

const HelpLine stairsEditorHelp[] = {
    {0, "STAIR EDITOR HELP"},
    {20, "LEFT MOUSEBUTTON - PLACE NEW STAIRS/SELECT STAIRS"},
    {30, "RIGHT MOUSEBUTTON - SET ENDPOINT OF SELECTED STAIRS"},
    {40, "Q,W - ROTATE STAIRS"},
    {50, "S - GO TO STARTPOINT OF SELECTED STAIRS"},
    {60, "E - GO TO ENDPOINT OF SELECTED STAIRS"},
    {70, "C - DELETE STAIRS"},
    {80, "F10 - HELP SCREEN"},
    {90, "F11 - LOAD MISSION"},
    {100, "F12 - SAVE MISSION"},
    {110, "SCROLL LOCK - TURN SCROLLING ON/OFF"},
};

const HelpLine closetEditorHelp[] = {
    {0, "NETWORK CLOSET EDITOR HELP"},
    {20, "LEFT MOUSEBUTTON - CREATE/RE-POSITION CLOSET"},
    {30, "RIGHT MOUSEBUTTON - REMOVE CLOSET"},
    {40, "Z,X - SELECT CLOSET"},
    {50, "A,S - SELECT CLOSET FAST"},
    {60, "G - GO TO CLOSET LOCATION"},
    {70, "F - TOGGLE ANIMATION"},
    {80, "N - EDIT CLOSET NAME"},
    {90, "1-9 - EDIT CLOSET EQUIPMENT"},
    {100, "F10 - HELP SCREEN"},
    {110, "F11 - LOAD MISSION"},
    {120, "F12 - SAVE MISSION"},
    {130, "SCROLL LOCK - TURN SCROLLING ON/OFF"},
};

const HelpLine liftEditorHelp[] = {
    {0, "LIFT EDITOR HELP"},
    {20, "Z,X - SELECT LIFT"},
    {30, "A,S - SELECT LIFT FAST"},
    {40, "CURSOR UP,DOWN - SELECT VALUE TO CHANGE"},
    {50, "CURSOR LEFT,RIGHT - CHANGE VALUE"},
    {60, "0-9 - PLACE LIFT ON FLOOR"},
    {70, "F10 - HELP SCREEN"},
    {80, "F11 - LOAD MISSION"},
    {90, "F12 - SAVE MISSION"},
    {100, "SCROLL LOCK - TURN SCROLLING ON/OFF"},
};

const HelpLine parameterEditorHelp[] = {
    {0, "PARAMETER EDITOR HELP"},
    {20, "Z,X - ADJUST VALUE"},
    {30, "A,S - ADJUST VALUE"},
    {40, "CURSOR UP,DOWN,LEFT,RIGHT - SELECT VALUE TO CHANGE"},
    {50, "F10 - HELP SCREEN"},
    {60, "F11 - LOAD MISSION"},
    {70, "F12 - SAVE MISSION"},
    {80, "SCROLL LOCK - TURN SCROLLING ON/OFF"},
};

// Row 70 is left out, so a blank line separates the warning from the key list.
const HelpLine messageEditorHelp[] = {
    {0, "MESSAGE EDITOR HELP"},
    {20, "TAB - SWITCH BETWEEN BRIEFING & VICTORY TEXT"},
    {30, "F10 - HELP SCREEN"},
    {40, "F11 - LOAD MISSION"},
    {50, "F12 - SAVE MISSION"},
    {60, "SCROLL LOCK - TURN SCROLLING ON/OFF"},
    {80, "WARNING! THIS TEXT EDITOR IS VERY PRIMITIVE! :-)"},
};
// clang-format on

template <size_t N> constexpr HelpPage page(const HelpLine (&lines)[N]) {
    // N comes from the array's type, so the count always matches the table: page(mapEditorHelp)
    // gives 17 lines, rows 0 and 20 to 170.
    return {lines, int32_t(N)};
}

} // namespace

// The order must follow the EditorMode values: index 4 is stairsEditorMode and holds the stair
// page. The size 9 equals editorModeCount, which the bounds test in showHelpPage relies on.
const HelpPage helpPages[9] = {
    page(mapEditorHelp),         page(blockInfoEditorHelp), page(exactActorEditorHelp),
    page(randomActorEditorHelp), page(stairsEditorHelp),    page(closetEditorHelp),
    page(liftEditorHelp),        page(parameterEditorHelp), page(messageEditorHelp),
};

void showHelpPage(int32_t mode) {
    // A mode out of range draws and waits for nothing, so editor.key still holds its F10 when this
    // returns.
    if (mode < 0 || mode >= editorModeCount) return;
    const HelpPage& help = helpPages[mode];
    // The whole frame is cleared to colour 0, so none of the mode's picture stays under the text.
    clearFrame(0);
    // Each line is centred on its own, so lines of different lengths do not share a left edge.
    for (int32_t i = 0; i < help.lineCount; i++)
        printCentred(help.lines[i].row, fontSlot, help.lines[i].text);
    presentFrame();
    // The page stays until a key or a mouse button; that key is taken here and does nothing else. A
    // quit signal closes it too, and the main loop then ends.
    do {
        // Waiting keeps the poll at the tick rate instead of spinning; the tick count it returns
        // is not used.
        waitFrame();
        // The F10 that opened the page was taken before this call, so only a new key ends the
        // wait.
        editor.key = takeKey();
        // The test below uses the buttons held now, not a fresh press, so a button still down from
        // before ends the wait at the first poll.
        pollMouse();
    } while (editor.mouseButtons == 0 && editor.key == 0 && !quitRequested());
}

void offerHelpPage(int32_t mode) {
    // mode is the EditorMode value used to index helpPages; any other key leaves this frame
    // untouched.
    if (editor.key == keyF10) showHelpPage(mode);
}
