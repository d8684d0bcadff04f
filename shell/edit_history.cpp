#include "shell/edit_history.h"

#include "editor/editor_state.h"
#include "mission/mission.h"
#include "mission/mission_history.h"
#include "objects/closet_editor.h"
#include "objects/message_editor.h"
#include "objects/object_screen.h"
#include "objects/stairs_editor.h"
#include "platform/input.h"
#include "render/tile_layer.h"
#include "shell/mission_commands.h"
#include "shell/window_title.h"

#include <algorithm>
#include <cstring>

namespace {

struct EditStepState {
    bool open;           // a pass with input has run since the last close
    bool restartPending; // a load happened in this pass
    bool passHadInput;   // this pass brought a key, a button or a typed character
    // Where the open step began: the line typed (message editor) or the closet named (closet editor)
    // must stay the same for the step to go on.
    EditorMode openedInMode;
    int32_t openedText, openedRow, openedCloset;
};

EditStepState step = {};

bool stepContinues() {
    if (editor.mouseButtons != 0) return true; // a stroke
    if (editor.mode != step.openedInMode) return false;
    if (editor.mode == closetEditorMode)
        return closetEditor.closetNameEditing && closetEditor.currentCloset == step.openedCloset;
    if (editor.mode == messageEditorMode)
        return messageEditor.showVictoryText == step.openedText && messageEditor.textRow == step.openedRow;
    return false;
}

void noteWhereStepBegins() {
    step.openedInMode = editor.mode;
    step.openedText = messageEditor.showVictoryText;
    step.openedRow = messageEditor.textRow;
    step.openedCloset = closetEditor.currentCloset;
}

// Differences found with no input behind them (a value the parameter page clamps as it shows it) are
// taken into the shadow without a step of their own, so an undo never meets a step it keeps redoing.
void closeStep(bool record) {
    bool changed = closeMissionStep(record);
    step.open = false;
    if (changed) setTitleChanged(missionChangedSinceLastWrite());
}

void startHistory() {
    startMissionHistory();
    step.open = false;
    step.restartPending = false;
    setTitleChanged(missionChangedSinceLastWrite());
}

constexpr int64_t cellSize = 16;
constexpr int64_t screenWidth = 320, screenHeight = 200;
constexpr int64_t screenCentreX = 160, screenCentreY = 100;

bool layerCellShown(const ChangedPlace& place) {
    const LayerHeader& h = mission.layers[place.layer].header;
    int64_t x = place.x * cellSize - scaledViewOffset(editor.viewX, h.xDivisor);
    int64_t y = place.y * cellSize - scaledViewOffset(editor.viewY, h.yDivisor);
    return x > -cellSize && x < screenWidth && y > -cellSize && y < screenHeight;
}

bool placeShown(const ChangedPlace& place) {
    if (place.layer >= 0) return layerCellShown(place);
    int32_t x, y;
    return objectScreenPoint(place.x, place.y, &x, &y);
}

int32_t saturate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A layer cell at the centre of the picture, through the layer's divisors; a layer pinned to the
// screen (divisor 0) cannot be scrolled to. The main loop clamps the view later in the pass.
void centreViewOnLayerCell(const ChangedPlace& place) {
    const LayerHeader& h = mission.layers[place.layer].header;
    if (h.xDivisor != 0) editor.viewX = saturate((place.x * cellSize - screenCentreX) * h.xDivisor);
    if (h.yDivisor != 0) editor.viewY = saturate((place.y * cellSize - screenCentreY) * h.yDivisor);
}

struct PlaceSearch {
    bool found;
    ChangedPlace first;
    bool shown;
};

// After an undo or a redo the view moves to what changed, unless some of it is on screen already.
void showChangedPlaces() {
    PlaceSearch search = {};
    visitChangedPlaces(
        [](const ChangedPlace& place, void* context) {
            auto* s = static_cast<PlaceSearch*>(context);
            if (!s->found) s->first = place;
            s->found = true;
            s->shown = placeShown(place);
            return !s->shown;
        },
        &search);
    if (!search.found || search.shown) return;
    if (search.first.layer >= 0)
        centreViewOnLayerCell(search.first);
    else
        centreViewOnCell(search.first.x, search.first.y);
}

// Which mode shows each part of the mission, in the order taken when a step changed several.
struct PartMode {
    uint32_t part;
    EditorMode mode;
};
constexpr PartMode partModes[] = {
    {layerPart, mapEditorMode},
    {blockInfoPart, blockInfoEditorMode},
    {exactActorPart, exactActorEditorMode},
    {randomLocationPart, randomActorEditorMode},
    {stairsPart, stairsEditorMode},
    {closetPart, closetEditorMode},
    {liftPart, liftEditorMode},
    {parameterPart, parameterEditorMode},
    {textPart, messageEditorMode},
};

// After an undo or a redo the mode whose data changed is shown, unless the current mode's is among
// it; a changed text line is shown on its page.
void showChangedMode() {
    int32_t textOffset;
    const uint32_t parts = changedParts(&textOffset);
    bool shownHere = false;
    for (const PartMode& row : partModes) shownHere |= row.mode == editor.mode && (parts & row.part) != 0;
    for (const PartMode& row : partModes) {
        if (shownHere || (parts & row.part) == 0) continue;
        editor.mode = row.mode;
        break;
    }
    if (editor.mode != messageEditorMode || textOffset < 0) return;
    const int32_t row = textOffset % textBytes / lineSlotBytes;
    if (row >= textLinesShown) return;
    messageEditor.showVictoryText = textOffset / textBytes;
    messageEditor.textRow = row;
}

void undoOrRedo(bool redo) {
    closeStep(step.open);
    if (!(redo ? redoMissionStep() : undoMissionStep())) return;
    // What was selected may be gone or back: stairs waiting for an end and a name being typed end, as
    // they do when a mission is loaded.
    stairsEditor.selectedStairs = -1;
    closetEditor.closetNameEditing = false;
    showChangedMode();
    showChangedPlaces();
    setTitleChanged(missionChangedSinceLastWrite());
}

} // namespace

void historyBeforeEditing() {
    if (!missionHistoryStarted()) startHistory();
    bool shift;
    ScanCode command = takeCtrlKey(&shift);
    if (command == keyZ) undoOrRedo(shift);
    if (command == keyY) undoOrRedo(true);
    if (!step.open) noteWhereStepBegins();
    step.passHadInput = editor.key != 0 || editor.mouseButtons != 0 || input.typedChar != 0;
}

void historyAfterEditing() {
    // Messages are handled between the two calls only by a page the pass opened (the name prompt, a
    // help page, the layer options page): a Ctrl+Z pressed there must not act once the page is left.
    std::memset(input.ctrlKeyState, 0, sizeof input.ctrlKeyState);
    if (step.restartPending || !missionHistoryStarted()) {
        startHistory();
    } else {
        if (step.passHadInput) step.open = true;
        if (step.open && !stepContinues()) closeStep(true);
    }
    refreshWindowTitle(editor.ticks);
}

void closeEditStep() {
    if (missionHistoryStarted() && !step.restartPending) closeStep(step.open);
}

void restartEditHistory() {
    step.restartPending = true;
}

void resetEditHistory() {
    resetMissionHistory();
    step = {};
}
