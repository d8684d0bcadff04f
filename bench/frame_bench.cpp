// One whole frame of each mode 0..8, exactly as a pass of the main loop draws it (clear, both layers,
// the mode's overlay, the status lines, the pointer), then converted at scale 2 into a 32-bit surface
// the way the windowed direct path presents it. The mission is the worst case the editor holds: both
// editable layers 520 x 520 and every object list full, crowded around the view so the overlays have
// many objects on screen. The budget is 1 % of the 70 Hz frame period.
#include "layers/editor_state.h"
#include "layers/layer_geometry.h"
#include "mission/mission.h"
#include "objects/stairs_editor.h"
#include "platform/display.h"
#include "platform/frame_buffer.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "render/block_set.h"
#include "render/sprites.h"
#include "shell/main_loop.h"
#include "tools/datakit/datakit.h"

#include <benchmark/benchmark.h>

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

// The objects crowd the map from this cell on; the view starts a little before it, off the block
// grid, so blocks straddle every edge of the picture.
constexpr int32_t crowdCell = 96;
constexpr int32_t viewX = crowdCell * 16 - 5;
constexpr int32_t viewY = crowdCell * 16 - 11;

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
            mission.blockInfo[n].quarter[q] = uint8_t((n * 37 + q * 11) * 2654435761u >> 24);
    return true;
}

// Cell i of a crowd `columns` wide that starts at the crowd cell, `spacing` cells apart.
void crowdCellAt(int32_t i, int32_t columns, int32_t spacing, int32_t* x, int32_t* y) {
    *x = crowdCell + (i % columns) * spacing;
    *y = crowdCell + (i / columns) * spacing;
}

// Every list full, one object per cell, so a screenful of cells carries a screenful of objects.
void fillObjects() {
    const int32_t randomTypes[12] = {37, 44, 61, 38, 39, 40, 57, 46, 63, 42, 23, 28};
    for (int32_t i = 0; i < exactActorCapacity; i++) {
        ExactActor& a = mission.exactActors[i];
        crowdCellAt(i, 64, 1, &a.x, &a.y);
        a.type = 1 + i % 63;
        a.direction = (i * 128) % 1024;
    }
    for (int32_t i = 0; i < randomLocationCapacity; i++) {
        RandomLocation& r = mission.randomLocations[i];
        crowdCellAt(i, 256, 1, &r.x, &r.y);
        r.type = randomTypes[i % 12];
    }
    for (int32_t i = 0; i < stairsCapacity; i++) {
        StairsRecord& s = mission.stairs[i];
        crowdCellAt(i, 16, 2, &s.startX, &s.startY);
        s.endX = s.startX + 1;
        s.endY = s.startY + (i % 2);
        s.startDirection = (i * 128) % 1024;
        s.endDirection = (i * 384) % 1024;
    }
    for (int32_t i = 0; i < closetCapacity; i++) {
        NetworkCloset& c = mission.closets[i];
        crowdCellAt(i, 8, 2, &c.x, &c.y);
        c.animated = i % 2;
        std::snprintf(c.name, sizeof c.name, "CLOSET %d", i);
        for (int32_t k = 0; k < closetEquipmentSlots; k++) c.equipment[k] = 1 + (i + k) % 9;
    }
    for (int32_t i = 0; i < liftCapacity; i++) {
        Lift& l = mission.lifts[i];
        l.floorCount = liftFloorSlots;
        l.speed = 2 + i % 5;
        l.startDelay = 10 * i;
        l.firstFloor = -1 + i % 3;
        for (int32_t k = 0; k < liftFloorSlots; k++)
            crowdCellAt(i * liftFloorSlots + k, 10, 2, &l.floorPositions[k].x, &l.floorPositions[k].y);
    }
    for (int32_t level = 0; level < levelCount; level++)
        mission.parameters.levelValues.timeLimit[level] = 900;
    for (int32_t line = 0; line < 10; line++) {
        std::snprintf(mission.texts.briefing + line * lineSlotBytes, lineSlotBytes,
                      "LINE %d OF THE BRIEFING: FIND THE SERVER ROOM, TAKE THE DATA", line);
        std::snprintf(mission.texts.victory + line * lineSlotBytes, lineSlotBytes,
                      "LINE %d OF THE VICTORY TEXT: THE DATA IS OURS", line);
    }
    std::snprintf(mission.missionName, sizeof mission.missionName, "WORSTCASE");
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
    prepared = true;
    return true;
}

void WholeFrame(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("the game data or the frame buffer could not be set up");
        return;
    }
    resetEditorState();
    resetLayerEditState();
    resetStairsEditor();
    editor.mode = EditorMode(state.range(0));
    editor.viewX = viewX;
    editor.viewY = viewY;
    editor.cursorX = 203;
    editor.cursorY = 117;
    editor.scrollLock = true; // its status word is printed too
    layerEdit.selectedBlock = rawBlocks + 7;
    stairsEditor.selectedStairs = 3;
    cursorCell();

    const int32_t pitch = 2 * frameWidth * 4;
    std::vector<uint8_t> surface(size_t(pitch) * 2 * frameHeight);
    for (auto _ : state) {
        drawPicture();
        convertPixels32(surface.data(), frameBuffer.pixels, pitch);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.counters["budget_us"] = budgetMicroseconds;
    state.SetLabel("budget 142.9 us");
}

} // namespace

BENCHMARK(WholeFrame)->ArgName("mode")->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);
