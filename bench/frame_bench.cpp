// One whole pass of each mode 0..8 as the main loop runs it when the picture changed: the mode's
// handler, the drawing (`drawPicture`: clear, both layers, the overlay, the status lines, the pointer),
// then what presentation does with a changed frame on a 32-bit desktop at scale 2: the comparison with
// the picture shown, and the conversion into the window's pixels. (Those two are called as
// presentFrame calls them: on the simulated host presentFrame would also read every picture back
// for the tests, which the real host does not do.)
//
// The mission is the worst case the editor holds: both editable layers 520 x 520 and every object list
// full, spread around the view so that a realistic number of objects is on screen while the overlays
// walk the whole lists. Each editor's state makes its overlay show the most it can: a hovered actor
// and location, stairs selected, the current closet placed with full equipment, the current lift with
// ten floors, every parameter at its widest with the selected one shown, ten full lines of text with
// the cursor shown. The budget is 1 % of the 70 Hz frame period. The undo history runs its two steps
// of every pass around the handler, with a history of steps behind it, as in the editor: a pass with
// no input leaves the mission alone and closes no step.
//
// HistoryOfAPass is those two steps alone; CloseStep gives what the end of a step costs on the same mission:
// the comparison with the shadow copy, the step kept, and the comparison of what a save would write with what
// was last saved (the title's mark), for a step that changed nothing, one cell, and all 270400 cells of
// layer 1.
#include "editor/editor_state.h"
#include "layers/block_info_editor.h"
#include "layers/layer_geometry.h"
#include "layers/map_editor.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "mission/mission_history.h"
#include "objects/closet_editor.h"
#include "objects/exact_actor_editor.h"
#include "objects/lift_editor.h"
#include "objects/message_editor.h"
#include "objects/parameter_editor.h"
#include "objects/random_bits.h"
#include "objects/random_location_editor.h"
#include "objects/stairs_editor.h"
#include "platform/display.h"
#include "platform/frame_buffer.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "platform/shown_picture.h"
#include "render/block_set.h"
#include "render/sprites.h"
#include "shell/edit_history.h"
#include "shell/editor_process.h"
#include "shell/main_loop.h"
#include "shell/mission_commands.h"
#include "tools/datakit/datakit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double budgetMicroseconds = 1e6 / 70 / 100;
constexpr int32_t frameWidth = 320;
constexpr int32_t frameHeight = 200;

// The view lies well inside the map, off the block grid, so blocks straddle every edge of the
// picture; the objects are spread around the cell at its centre.
constexpr int32_t viewX = 96 * 16 - 5;
constexpr int32_t viewY = 96 * 16 - 11;
constexpr int32_t viewCentreCell = 96 + 10;
// The pointer, low in the picture, on a cell in view.
constexpr int32_t pointerX = 202;
constexpr int32_t pointerY = 186;

// The demo block set: 1..42 raw floors, walls and stairs, 43..84 run-length furniture and doors.
constexpr uint16_t rawBlocks = 42;
constexpr uint16_t overlayBlocks = 42;

// Our own game data, written to a temporary folder and loaded as start-up and a mission load would.
bool loadGameData() {
    char pattern[] = "/tmp/qarn-frame-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return false;
    const std::string folder = pattern;
    bool loaded = writeDataKit(folder.c_str(), {false, 2}) &&
                  loadEditorSpriteBanks((folder + "/data/").c_str()) == editorSpriteBankCount &&
                  loadPalette((folder + "/data/qarn.pal").c_str()) &&
                  loadBlockSet((folder + "/missions/DEMO.blk").c_str()) &&
                  blockSet.count == rawBlocks + overlayBlocks;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return loaded;
}

// Both editable layers at full size: floors and walls under furniture in every cell, in an order
// that does not repeat within the picture.
void fillLayers() {
    mission.blockCount = int32_t(blockSet.count);
    for (int32_t layer = 0; layer < 2; layer++) {
        mission.layers[layer].header = {layerSide, layerSide, 1, 1, 0, 0};
        uint16_t* cells = mission.layers[layer].cells;
        for (uint32_t i = 0; i < uint32_t(layerCapacity); i++) {
            uint32_t mixed = i * 2654435761u >> 7;
            cells[i] = uint16_t(layer == 0 ? 1 + mixed % rawBlocks : 1 + rawBlocks + mixed % overlayBlocks);
        }
    }
}

// A block-info table as a mission load leaves it, every block with a mix of flags in its quarters.
bool fillBlockInfo() {
    mission.blockInfo =
        static_cast<BlockInfo*>(std::calloc(size_t(mission.blockCount) + 1, sizeof(BlockInfo)));
    if (!mission.blockInfo) return false;
    for (int32_t n = 0; n <= mission.blockCount; n++)
        for (int32_t q = 0; q < 16; q++)
            mission.blockInfo[n].quarter[q] = uint8_t(uint32_t(n * 37 + q * 11) * 2654435761u >> 24);
    return true;
}

// A cell of a list spread over a square of `side` x `side` cells centred on the view, in an order
// that forms no lines: the whole list is walked each frame while a realistic share of it is in view.
void spreadCell(int32_t i, int32_t side, int32_t* x, int32_t* y) {
    const int32_t origin = std::max(1, viewCentreCell - side / 2);
    uint32_t mixed = uint32_t(i) * 2654435761u;
    *x = origin + int32_t((mixed >> 8) % uint32_t(side));
    *y = origin + int32_t((mixed * 2246822519u >> 8) % uint32_t(side));
}

// Every list full. Exact actors, random locations and stair ends are spread so that about forty of
// each are in view; the last editable slot of each sits on the cursor cell, so it is the one hovered.
void fillObjects() {
    for (int32_t i = 0; i < exactActorCapacity; i++) {
        ExactActor& a = mission.exactActors[i];
        spreadCell(i, 128, &a.x, &a.y);
        a.type = 1 + i % 63;
        a.direction = (i * 128) % 1024;
    }
    for (int32_t i = 0; i < randomLocationCapacity; i++) {
        RandomLocation r = {0, 0, randomLocationTypes[i % randomLocationTypeCount].type};
        spreadCell(i, layerSide - 1, &r.x, &r.y);
        storeRandomLocation(mission, i, r);
    }
    for (int32_t i = 0; i < stairsCapacity; i++) {
        StairsRecord& s = mission.stairs[i];
        spreadCell(i, 64, &s.startX, &s.startY);
        spreadCell(i + stairsCapacity, 64, &s.endX, &s.endY);
        if (i % 8 == 0) s.endX = s.endY = 0; // incomplete
        s.startDirection = (i * 128) % 1024;
        s.endDirection = (i * 384) % 1024;
    }
    for (int32_t i = 0; i < closetCapacity; i++) {
        NetworkCloset& c = mission.closets[i];
        spreadCell(i, 64, &c.x, &c.y);
        c.animated = i % 2;
        std::snprintf(c.name, sizeof c.name, "NETWORK ROOM %02d", i % 100);
        // Every slot holds equipment, values 2 to 4 (the flickering ones) most of all.
        for (int32_t k = 0; k < closetEquipmentSlots; k++) c.equipment[k] = 1 + (i + k) % 5;
    }
    for (int32_t i = 0; i < liftCapacity; i++) {
        Lift& l = mission.lifts[i];
        l.floorCount = liftFloorSlots;
        l.speed = 2 + i % 5;
        l.startDelay = 10 * i;
        l.firstFloor = 0;
        for (int32_t k = 0; k < liftFloorSlots; k++)
            spreadCell(i * liftFloorSlots + k, 18, &l.floorPositions[k].x, &l.floorPositions[k].y);
    }
    // The widest value each parameter may take, and all four victory words.
    for (const ParameterRow& row : parameterTable)
        for (int32_t c = 0; c < row.cellCount; c++) *row.cells[c].value = row.cells[c].maximum;
    // Ten full line slots of both texts: 79 characters, as many as a file may give (typing stops at 40).
    const char* const words[2] = {"FIND THE SERVER ROOM ON FLOOR 7, TAKE THE TAPES AND LEAVE BY THE ROOF. ",
                                  "THE DATA IS OURS: THEIR NETWORK LIES IN RUINS, 100% DOWN! "};
    for (int32_t text = 0; text < 2; text++) {
        char* lines = text == 0 ? mission.texts.briefing : mission.texts.victory;
        for (int32_t line = 0; line < 10; line++) {
            char* slot = lines + line * lineSlotBytes;
            const size_t length = std::strlen(words[text]);
            for (int32_t c = 0; c < lineSlotBytes - 1; c++)
                slot[c] = words[text][(size_t(c) + size_t(line) * 7) % length];
            slot[lineSlotBytes - 1] = 0;
        }
    }
    std::snprintf(mission.missionName, sizeof mission.missionName, "WORSTCASE");
}

// Puts the last editable slot of each list on the cursor cell, so it is hovered.
void objectsOnCursorCell() {
    const int32_t x = layerEdit.cursorCellX, y = layerEdit.cursorCellY;
    ExactActor& actor = mission.exactActors[exactActorCapacity - 1];
    actor.x = x;
    actor.y = y;
    RandomLocation location = mission.randomLocations[randomLocationEditable - 1];
    location.x = x;
    location.y = y;
    storeRandomLocation(mission, randomLocationEditable - 1, location);
    StairsRecord& stairs = mission.stairs[stairsCapacity - 1];
    stairs.endX = x;
    stairs.endY = y;
}

// The display state and colour table of a windowed set-up on a 32-bit desktop at scale mode 2.
void setUpPresentation() {
    resetDisplayState();
    display.scaleMode = 2;
    display.frameWidth = frameWidth;
    display.frameHeight = frameHeight;
    display.outputWidth = 2 * frameWidth;
    display.outputHeight = 2 * frameHeight;
    display.screenDepth = 32;
    setPaletteLevels(64, 0, 0, 0);
    for (int i = 0; i < 256; i++) {
        const uint8_t* c = palette.screenPalette[i];
        palette.colourLookup[i] = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
    }
}

bool prepare() {
    static bool prepared = false;
    if (prepared) return true;
    resetMission();
    initialiseMission();
    if (!loadGameData() || !createFrameBuffer(frameWidth, frameHeight, nullptr)) return false;
    fillLayers();
    if (!fillBlockInfo()) return false;
    fillObjects();
    setUpPresentation();
    // A history behind the passes: a hundred steps of a few cells each.
    startMissionHistory();
    for (int32_t step = 0; step < 100; step++) {
        for (int32_t i = 0; i < 16; i++) mission.layers[0].cells[step * 997 + i * 520] ^= 1;
        closeMissionStep(true);
    }
    rememberMissionAsSaved();
    prepared = true;
    return true;
}

// The editors' states that make each overlay show the most it can.
void setUpEditors(EditorMode mode) {
    resetEditors();
    editor.mode = mode;
    editor.viewX = viewX;
    editor.viewY = viewY;
    editor.cursorX = pointerX;
    editor.cursorY = pointerY;
    editor.scrollLock = true; // its status word is printed too
    cursorCell();
    objectsOnCursorCell();

    layerEdit.selectedBlock = rawBlocks + 7;
    mapSelection = {markArea, 100, 98, 104, 103, 0, 0, false}; // both corners in view
    randomLocationEditor.selectedLocationType = 23;            // the enemy, drawn turning
    stairsEditor.selectedStairs = 3;
    closetEditor.currentCloset = 5;
    mission.closets[5].x = viewCentreCell;
    mission.closets[5].y = viewCentreCell - 4;
    liftEditor.currentLift = 7;
    liftEditor.liftValueRow = 3;
    parameterEditor.parameterRow = 4;
    parameterEditor.parameterColumn = 4;
    messageEditor.textRow = 9;
}

// The blink counters are set each frame so that the blinking items are drawn: the frames that show
// them cost the most.
void showBlinkingItems() {
    parameterEditor.parameterBlink = 16;
    messageEditor.textBlink = 16;
    closetEditor.closetNameBlink = 16;
}

// One pass of the mode as the main loop runs it when the picture changed: the handler, the drawing,
// and presentation's comparison and conversion. The pointer moves by one pixel within its cell from
// pass to pass: every picture changes, at the pointer low in the picture, so the comparison walks
// almost all of it before the conversion.
[[gnu::noinline]] void passOfMode(EditorMode mode, int32_t pass, uint8_t* surface, int32_t pitch) {
    showBlinkingItems();
    editor.cursorX = pointerX + (pass & 1);
    historyBeforeEditing();
    editorModes[mode].handler();
    historyAfterEditing();
    drawPicture();
    if (!frameAlreadyShown(frameBuffer.pixels, frameWidth, frameHeight))
        convertPixels32(surface, frameBuffer.pixels, pitch);
}

void WholeFrame(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("the game data or the frame buffer could not be set up");
        return;
    }
    const EditorMode mode = EditorMode(state.range(0));
    setUpEditors(mode);
    setShownColours(palette.colourLookup);

    const int32_t pitch = 2 * frameWidth * 4;
    std::vector<uint8_t> surface(size_t(pitch) * 2 * frameHeight);
    // The mode's first pass makes what the overlays keep from pass to pass; the passes timed are the
    // ones after it.
    int32_t pass = 0;
    passOfMode(mode, pass++, surface.data(), pitch);
    for (auto _ : state) {
        passOfMode(mode, pass++, surface.data(), pitch);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.counters["budget_us"] = budgetMicroseconds;
    state.SetLabel("budget 142.9 us");
}

} // namespace

BENCHMARK(WholeFrame)->ArgName("mode")->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

namespace {

// The history's part of a pass with no input, alone: the Ctrl commands looked for, the step left
// closed, the title composed and found unchanged.
void HistoryOfAPass(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("the game data or the frame buffer could not be set up");
        return;
    }
    setUpEditors(mapEditorMode);
    for (auto _ : state) {
        historyBeforeEditing();
        historyAfterEditing();
    }
}

enum StepChange : int32_t { changesNothing = 0, changesOneCell = 1, changesWholeLayer = 2 };

void CloseStep(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("the game data or the frame buffer could not be set up");
        return;
    }
    const StepChange change = StepChange(state.range(0));
    uint16_t block = 1;
    for (auto _ : state) {
        state.PauseTiming();
        block = uint16_t(block % rawBlocks + 1);
        if (change == changesOneCell) mission.layers[0].cells[260 * layerSide + 260] = block;
        if (change == changesWholeLayer) std::fill_n(mission.layers[0].cells, layerCapacity, block);
        state.ResumeTiming();
        // What the editor does when a step ends (shell/edit_history: closeStep).
        if (closeMissionStep(true)) benchmark::DoNotOptimize(missionChangedSinceLastWrite());
    }
    state.counters["history_MiB"] = double(historyBytes()) / (1 << 20);
    state.counters["steps"] = undoStepCount();
}

} // namespace

BENCHMARK(HistoryOfAPass)->Unit(benchmark::kNanosecond);
BENCHMARK(CloseStep)
    ->ArgName("change")
    ->Arg(changesNothing)
    ->Arg(changesOneCell)
    ->Arg(changesWholeLayer)
    ->Unit(benchmark::kMicrosecond);
