/*
 * Runs the editor one pass per frame. Each pass reads ticks, key and mouse, stops on Esc or a
 * quit, opens the edit history, switches mode or runs load and save, moves pointer and view, steps
 * the block selection, runs the mode's handler and help page, closes the history and draws and
 * presents. What differs between modes lives in editorModes, indexed by the mode, so the steps
 * read a row rather than branch. The shared editor state carries input and view between the steps.
 */
#include "shell/main_loop.h"

#include "editor/help_pages.h"
#include "editor/layer_status.h"
#include "editor/selection_keys.h"
#include "layers/block_info_editor.h"
#include "layers/layer_geometry.h"
#include "layers/map_editor.h"
#include "mission/mission.h"
#include "objects/closet_editor.h"
#include "objects/exact_actor_editor.h"
#include "objects/lift_editor.h"
#include "objects/message_editor.h"
#include "objects/parameter_editor.h"
#include "objects/random_location_editor.h"
#include "objects/stairs_editor.h"
#include "platform/ending.h"
#include "platform/input.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "render/block_set.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "shell/edit_history.h"
#include "shell/mission_commands.h"

#include <algorithm>

namespace {

// The pointer is clamped to this 320 x 200 picture, and edge scrolling measures from its sides.
constexpr int32_t screenWidth = 320;
constexpr int32_t screenHeight = 200;
// An arrow moves the view 32 pixels; edge scrolling moves 4 per tick while the pointer is within
// 16 pixels of a side.
constexpr int32_t scrollStep = 32;
constexpr int32_t edgeScrollStep = 4;
constexpr int32_t edgeZone = 16;
// 21 x 14 cells of 16 pixels cover 336 x 224, more than the picture.
constexpr int32_t layerColumns = 21;
constexpr int32_t layerRows = 14;
constexpr SpriteRef pointerSprite = spriteRef(editorSlot, 1);

// What choosing a mode also resets, whether or not it was the mode already.
void enterStairsEditor() {
    stairsEditor.selectedStairs = -1;
}
void enterClosetEditor() {
    closetEditor.closetNameEditing = false;
}

// Step 14: the background and, in the layer modes, the visible editable layers.
void drawBackground() {
    // Modes without layers clear to colour 0 and draw no layers.
    if (!editorModes[editor.mode].layersDrawn) {
        clearFrame(0);
        return;
    }
    clearFrame(editor.clearColour);
    // Layer 0 is drawn first, so layer 1 lies over it; each can be hidden on its own.
    if (layerEdit.layerVisible[0])
        drawLayer(mission.layers[0], editor.viewX, editor.viewY, 0, 0, layerColumns, layerRows);
    if (layerEdit.layerVisible[1])
        drawLayer(mission.layers[1], editor.viewX, editor.viewY, 0, 0, layerColumns, layerRows);
}

} // namespace

// clang-format off
constexpr EditorModeRow editorModes[editorModeCount] = {
    // mode                 key    handler               overlay
    //     help page               entered            arrows scroll, block selection, layers drawn, status lines
    {mapEditorMode,         keyF1, mapEditorFrame,       drawMapEditorOverlay,
           &mapEditorHelp,         nullptr,           true,  true,  true,  true},
    {blockInfoEditorMode,   keyF2, blockInfoEditorFrame, drawBlockInfoOverlay,
           &blockInfoEditorHelp,   nullptr,           true,  true,  true,  true},
    {exactActorEditorMode,  keyF3, editExactActors,      drawExactActorOverlay,
           &exactActorEditorHelp,  nullptr,           true,  false, true,  true},
    {randomActorEditorMode, keyF4, editRandomLocations,  drawRandomLocationOverlay,
           &randomActorEditorHelp, nullptr,           true,  false, true,  true},
    {stairsEditorMode,      keyF5, editStairs,           drawStairsOverlay,
           &stairsEditorHelp,      enterStairsEditor, true,  false, true,  true},
    {closetEditorMode,      keyF6, editClosets,          drawClosetOverlay,
           &closetEditorHelp,      enterClosetEditor, true,  false, true,  true},
    {liftEditorMode,        keyF7, editLifts,            drawLiftOverlay,
           &liftEditorHelp,        nullptr,           false, false, true,  true},
    {parameterEditorMode,   keyF8, editParameters,       drawParameterOverlay,
           &parameterEditorHelp,   nullptr,           false, false, false, false},
    {messageEditorMode,     keyF9, editTexts,            drawTextOverlay,
           &messageEditorHelp,     nullptr,           false, false, false, false},
};
// clang-format on

// Row i is the row of mode i.
constexpr bool rowsInModeOrder() {
    // Checked at compile time so that editorModes[editor.mode] gives the current mode's row.
    for (int32_t mode = 0; mode < editorModeCount; mode++)
        if (editorModes[mode].mode != mode) return false;
    return true;
}
static_assert(rowsInModeOrder());

MainLoopHooks mainLoopHooks;

void resetMainLoopHooks() {
    mainLoopHooks = {};
}

void switchMode(ScanCode key) {
    // Every row is checked; a key matching none leaves the mode, and the current mode's own key
    // runs its entered reset again.
    for (const EditorModeRow& row : editorModes) {
        if (row.key != key) continue;
        editor.mode = row.mode;
        if (row.entered) row.entered();
    }
}

void movePointer() {
    // Summed in 64 bits so no movement wraps: x 310 moved by +20 gives 330, clamped to 319.
    int64_t x = int64_t(editor.cursorX) + editor.mouseDX;
    int64_t y = int64_t(editor.cursorY) + editor.mouseDY;
    editor.cursorX = int32_t(std::clamp<int64_t>(x, 0, screenWidth - 1));
    editor.cursorY = int32_t(std::clamp<int64_t>(y, 0, screenHeight - 1));
}

void viewLimits(int32_t* maxX, int32_t* maxY) {
    int64_t limitX = 0, limitY = 0;
    for (const Layer& layer : mission.layers) {
        const LayerHeader& h = layer.header;
        // Empty layers are skipped, so with none the limits stay 0 and the view stays at the
        // origin.
        if (h.xSize == 0 || h.ySize == 0) continue;
        // A 40-cell layer with divisor 2 gives (640 - 320) * 2 = 640; a layer narrower than the
        // screen goes negative, and the max keeps 0.
        limitX = std::max(limitX, (int64_t(h.xSize) * 16 - 320) * h.xDivisor);
        limitY = std::max(limitY, (int64_t(h.ySize) * 16 - 208) * h.yDivisor);
    }
    *maxX = int32_t(std::min<int64_t>(limitX, INT32_MAX));
    *maxY = int32_t(std::min<int64_t>(limitY, INT32_MAX));
}

void scrollView() {
    int32_t maxX, maxY;
    viewLimits(&maxX, &maxY);
    // In 64 bits: an editor may have moved the view anywhere, up to the ends of the 32-bit range.
    int64_t viewX = editor.viewX, viewY = editor.viewY;
    if (editorModes[editor.mode].arrowsScroll) {
        if (editor.key == keyLeft) viewX -= scrollStep;
        if (editor.key == keyRight) viewX += scrollStep;
        if (editor.key == keyUp) viewY -= scrollStep;
        if (editor.key == keyDown) viewY += scrollStep;
    }
    // Repeated once per tick waitFrame reported; Scroll Lock stops this but not the arrows.
    for (int32_t tick = 0; tick < editor.ticks && !editor.scrollLock; tick++) {
        if (editor.cursorX >= screenWidth - edgeZone) viewX += edgeScrollStep;
        if (editor.cursorY >= screenHeight - edgeZone) viewY += edgeScrollStep;
        if (editor.cursorX < edgeZone) viewX -= edgeScrollStep;
        if (editor.cursorY < edgeZone) viewY -= edgeScrollStep;
    }
    // Clamped after all moves, which also pulls in a view a load centred outside the limits.
    if (viewX < 0) viewX = 0;
    if (viewY < 0) viewY = 0;
    if (viewX > maxX) viewX = maxX;
    if (viewY > maxY) viewY = maxY;
    editor.viewX = int32_t(viewX);
    editor.viewY = int32_t(viewY);
}

void applyBlockSelection() {
    layerEdit.selectedBlock = stepSelection(layerEdit.selectedBlock, editor.key, 0, mission.blockCount);
}

void drawPicture() {
    const EditorModeRow& row = editorModes[editor.mode];
    // Flipped before drawing, so layer modes clear to 1 and 0 on alternate passes.
    editor.clearColour ^= 1;
    drawBackground();
    // The overlay lies over the layers and under the status lines and the pointer, which is drawn
    // last.
    row.overlay();
    if (row.statusLines) drawLayerStatus(row.blockSelection);
    drawSprite(editor.cursorX, editor.cursorY, pointerSprite);
}

void runMainLoop() {
    setPaletteLevels(64, 0, 0, 0);
    applyPalette();
    pollMouse(); // the first pass sees no stale movement

    for (;;) {
        editor.ticks = waitFrame();
        editor.key = takeKey();
        pollMouse();
        if (editor.key == keyEsc || quitRequested()) break; // a quit signal ends it as Esc does
        historyBeforeEditing();                             // Ctrl+Z, Ctrl+Y

        switchMode(editor.key);
        // Both commands run their own frames in this pass; afterwards the later steps see the last
        // key read in the prompt, not F11 or F12.
        if (editor.key == keyF11) loadMission();
        if (editor.key == keyF12) saveMission(); // the load prompt may have changed the key
        if (editor.key == keyScrollLock) editor.scrollLock = !editor.scrollLock;

        // Pointer and view move before the handler, so it sees this pass's positions.
        movePointer();
        scrollView();
        cursorCell();
        if (editorModes[editor.mode].blockSelection) applyBlockSelection();

        // Handler and help page run between the two history calls, so their changes fall in this
        // pass's step.
        editorModes[editor.mode].handler();
        offerHelpPage(*editorModes[editor.mode].helpPage); // on F10, until a key or button
        historyAfterEditing();                             // the step closes when it has ended; the title

        input.typedChar = 0; // a character no editor took is not seen later

        // Drawing follows the handler, so the picture shows this pass's changes; the hook runs
        // after presenting.
        drawPicture();
        presentFrame();
        if (mainLoopHooks.afterPass) mainLoopHooks.afterPass();
    }
}
