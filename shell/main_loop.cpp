#include "shell/main_loop.h"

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

struct ModeEditor {
    void (*handler)();
    void (*overlay)();
};

// The handler and overlay of each mode, indexed by EditorMode.
const ModeEditor modeEditors[editorModeCount] = {
    {mapEditorFrame, drawMapEditorOverlay},
    {blockInfoEditorFrame, drawBlockInfoOverlay},
    {editExactActors, drawExactActorOverlay},
    {editRandomLocations, drawRandomLocationOverlay},
    {editStairs, drawStairsOverlay},
    {editClosets, drawClosetOverlay},
    {editLifts, drawLiftOverlay},
    {editParameters, drawParameterOverlay},
    {editTexts, drawTextOverlay},
};

constexpr int32_t screenWidth = 320;
constexpr int32_t screenHeight = 200;
constexpr int32_t scrollStep = 32;
constexpr int32_t edgeScrollStep = 4;
constexpr int32_t edgeZone = 16;
constexpr int32_t layerColumns = 21;
constexpr int32_t layerRows = 14;
constexpr SpriteRef pointerSprite = spriteRef(editorSlot, 1);

bool arrowsScroll(int32_t mode) {
    return mode >= mapEditorMode && mode <= closetEditorMode;
}
bool layerMode(int32_t mode) {
    return mode >= mapEditorMode && mode <= liftEditorMode;
}
bool blockSelectionMode(int32_t mode) {
    return mode == mapEditorMode || mode == blockInfoEditorMode;
}

// Step 14: the background and, in the layer modes, the visible editable layers.
void drawBackground() {
    if (!layerMode(editor.mode)) {
        clearFrame(0);
        return;
    }
    clearFrame(editor.clearColour);
    if (layerEdit.layerVisible[0])
        drawLayer(mission.layers[0], editor.viewX, editor.viewY, 0, 0, layerColumns, layerRows);
    if (layerEdit.layerVisible[1])
        drawLayer(mission.layers[1], editor.viewX, editor.viewY, 0, 0, layerColumns, layerRows);
}

} // namespace

MainLoopHooks mainLoopHooks = {};

void resetMainLoopHooks() {
    mainLoopHooks = {};
}

void switchMode(ScanCode key) {
    if (key < keyF1 || key > keyF9) return;
    editor.mode = EditorMode(key - keyF1);
    if (key == keyF5) stairsEditor.selectedStairs = -1;
    if (key == keyF6) closetEditor.closetNameEditing = false;
}

void movePointer() {
    int64_t x = int64_t(editor.cursorX) + editor.mouseDX;
    int64_t y = int64_t(editor.cursorY) + editor.mouseDY;
    editor.cursorX = int32_t(std::clamp<int64_t>(x, 0, screenWidth - 1));
    editor.cursorY = int32_t(std::clamp<int64_t>(y, 0, screenHeight - 1));
}

void viewLimits(int32_t* maxX, int32_t* maxY) {
    int64_t limitX = 0, limitY = 0;
    for (const Layer& layer : mission.layers) {
        const LayerHeader& h = layer.header;
        if (h.xSize == 0 || h.ySize == 0) continue;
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
    if (arrowsScroll(editor.mode)) {
        if (editor.key == keyLeft) viewX -= scrollStep;
        if (editor.key == keyRight) viewX += scrollStep;
        if (editor.key == keyUp) viewY -= scrollStep;
        if (editor.key == keyDown) viewY += scrollStep;
    }
    for (int32_t tick = 0; tick < editor.ticks && !editor.scrollLock; tick++) {
        if (editor.cursorX >= screenWidth - edgeZone) viewX += edgeScrollStep;
        if (editor.cursorY >= screenHeight - edgeZone) viewY += edgeScrollStep;
        if (editor.cursorX < edgeZone) viewX -= edgeScrollStep;
        if (editor.cursorY < edgeZone) viewY -= edgeScrollStep;
    }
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
    editor.clearColour ^= 1;
    drawBackground();
    modeEditors[editor.mode].overlay();
    if (layerMode(editor.mode)) drawLayerStatus();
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
        if (editor.key == keyF11) loadMission();
        if (editor.key == keyF12) saveMission(); // the load prompt may have changed the key
        if (editor.key == keyScrollLock) editor.scrollLock = !editor.scrollLock;

        movePointer();
        scrollView();
        cursorCell();
        if (blockSelectionMode(editor.mode)) applyBlockSelection();

        modeEditors[editor.mode].handler(); // ends with the mode's help page when the key was F10
        historyAfterEditing();              // the step closes when it has ended; the title
        input.typedChar = 0;                // a character no editor took is not seen later

        drawPicture();
        presentFrame();
        if (mainLoopHooks.afterPass) mainLoopHooks.afterPass();
    }
}
