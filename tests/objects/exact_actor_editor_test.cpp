// Exact actor editor: placing while the left button is held, removing while the right one is, the
// type keys and their clamp, grabbing and turning the highest actor on the cursor cell; the overlay's
// pictures, counts and texts.
#include "objects/exact_actor_editor.h"

#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "mission/mission.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/screen_reading.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

using Slot = std::array<int32_t, 5>; // index, x, y, type, direction

void putSlots(const std::vector<Slot>& slots) {
    for (const Slot& s : slots) mission.exactActors[s[0]] = {s[1], s[2], s[3], s[4]};
}

// Every slot with any field set, in index order.
std::vector<Slot> usedSlots() {
    std::vector<Slot> used;
    for (int32_t i = 0; i < exactActorCapacity; i++) {
        const ExactActor& a = mission.exactActors[i];
        if (a.x || a.y || a.type || a.direction) used.push_back({i, a.x, a.y, a.type, a.direction});
    }
    return used;
}

// Every slot taken by a fistman at cell (1, 1).
std::vector<Slot> fullArray() {
    std::vector<Slot> slots;
    for (int32_t i = 0; i < exactActorCapacity; i++) slots.push_back({i, 1, 1, 22, 0});
    return slots;
}

// The pointer starts at (160, 100): cell (10, 6) of the 20 x 13 start-up layer, whose view cannot move.
constexpr int32_t cellPixels = 16;
constexpr MouseButtons left = 1, right = 2;

struct ScriptCase {
    const char* name;
    int32_t selectedBefore;
    std::vector<Slot> before;
    std::function<void()> script; // runs in mode 2 from pass 4 on
    std::vector<Slot> after;
    int32_t selectedAfter;
    ScreenTexts shown = {}; // among the texts of the last picture
};

class ExactActorScenario : public ReadableScenario {
  protected:
    static void run(const ScriptCase& c) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        exactActorEditor.selectedActorType = c.selectedBefore;
        putSlots(c.before);
        pressKey(2, keyF3);
        c.script();
        quitAtFrame(20);
        ASSERT_EQ(startEditor(), exitStatusOk);
        EXPECT_EQ(usedSlots(), c.after);
        EXPECT_EQ(exactActorEditor.selectedActorType, c.selectedAfter);
        ScreenTexts texts = screenTexts();
        for (const auto& [at, text] : c.shown) EXPECT_EQ(texts[at], text) << at.first << ", " << at.second;
    }
};

TEST_F(ExactActorScenario, MouseButtons) {
    const std::vector<ScriptCase> cases = {
        {"holding still places one actor, dragging one per visited cell",
         7,
         {},
         [] {
             clickButton(4, left, 8);
             moveMouse(7, cellPixels, 0);
             moveMouse(9, cellPixels, cellPixels);
         },
         {{0, 10, 6, 7, 0}, {1, 11, 6, 7, 0}, {2, 12, 7, 7, 0}},
         7,
         {{{220, 170}, "EXACT ACTORS: 3"}, {{220, 180}, "COMPUTERS: 3"}}},
        {"dragging with the right button removes the actors on the visited cells",
         1,
         {{0, 10, 6, 22, 0}, {1, 11, 6, 22, 0}, {2, 12, 6, 22, 0}, {3, 13, 6, 22, 0}},
         [] {
             clickButton(4, right, 8);
             moveMouse(7, cellPixels, 0);
             moveMouse(9, cellPixels, 0);
         },
         {{3, 13, 6, 22, 0}},
         1,
         {{{220, 170}, "EXACT ACTORS: 1"}, {{220, 180}, "COMPUTERS: 0"}}},
        {"the right button removes the highest slot on a shared cell first, one per frame",
         1,
         {{3, 10, 6, 22, 128}, {7, 10, 6, 28, 256}, {9, 10, 6, 23, 0}},
         [] { clickButton(4, right, 2); },
         {{3, 10, 6, 22, 128}},
         1},
        {"both buttons on an actor replace it with the selected type facing 0",
         5,
         {{0, 10, 6, 28, 384}},
         [] {
             holdButton(4, left);
             clickButton(7, right);
         },
         {{0, 10, 6, 5, 0}},
         5},
        {"column 0 takes no actor",
         1,
         {},
         [] {
             moveMouse(4, -155, 0);
             clickButton(6, left);
         },
         {},
         1},
        {"row 0 takes no actor",
         1,
         {},
         [] {
             moveMouse(4, 0, -95);
             clickButton(6, left);
         },
         {},
         1},
        {"a full array takes no actor",
         1,
         fullArray(),
         [] { clickButton(4, left); },
         fullArray(),
         1,
         {{{220, 170}, "EXACT ACTORS: 2048"}}},
        {"a freed slot is the next one taken",
         9,
         {{0, 1, 1, 22, 0}, {2, 1, 2, 22, 0}},
         [] { clickButton(4, left); },
         {{0, 1, 1, 22, 0}, {1, 10, 6, 9, 0}, {2, 1, 2, 22, 0}},
         9},
    };
    for (const ScriptCase& c : cases) run(c);
}

TEST_F(ExactActorScenario, Keys) {
    const std::vector<ScriptCase> cases = {
        {"Z stops at 1", 1, {}, [] { pressKey(4, keyZ); }, {}, 1},
        {"S stops at 63", 60, {}, [] { pressKey(4, keyS); }, {}, 63},
        {"A stops at 1", 5, {}, [] { pressKey(4, keyA); }, {}, 1},
        {"X and A step",
         30,
         {},
         [] {
             pressKey(4, keyX);
             pressKey(6, keyA);
         },
         {},
         21},
        {"G takes the type of the highest actor on the cell",
         1,
         {{2, 10, 6, 28, 0}, {4, 10, 6, 26, 0}},
         [] { pressKey(4, keyG); },
         {{2, 10, 6, 28, 0}, {4, 10, 6, 26, 0}},
         26,
         {{{32, 8}, "0026"}, {{32, 18}, "TECHNICIAN"}}},
        {"G off any actor keeps the type",
         12,
         {{2, 11, 6, 28, 0}},
         [] { pressKey(4, keyG); },
         {{2, 11, 6, 28, 0}},
         12},
        {"Q turns back from 0 to 896, the highest actor only",
         1,
         {{1, 10, 6, 22, 0}, {5, 10, 6, 22, 0}},
         [] { pressKey(4, keyQ); },
         {{1, 10, 6, 22, 0}, {5, 10, 6, 22, 896}},
         1,
         {{{8, 130}, "DIR: 896"}}},
        {"W turns on from 896 to 0",
         1,
         {{0, 10, 6, 22, 896}},
         [] { pressKey(4, keyW); },
         {{0, 10, 6, 22, 0}},
         1},
        {"W turns on from 960 to 64",
         1,
         {{0, 10, 6, 22, 960}},
         [] { pressKey(4, keyW); },
         {{0, 10, 6, 22, 64}},
         1},
        {"W keeps a damaged angle to 0..1023",
         1,
         {{0, 10, 6, 22, 2047}},
         [] { pressKey(4, keyW); },
         {{0, 10, 6, 22, 127}},
         1},
        {"Q off any actor turns nothing",
         1,
         {{0, 11, 6, 22, 0}},
         [] { pressKey(4, keyQ); },
         {{0, 11, 6, 22, 0}},
         1},
    };
    for (const ScriptCase& c : cases) run(c);
}

// The overlay drawn straight after the handler, with the fixture font and actor bank.
class ExactActorOverlay : public ReadableScreenTest {
  protected:
    // One frame of the mode with the cursor on (cellX, cellY) and the key, then its overlay alone.
    static void frame(int32_t cellX, int32_t cellY, ScanCode key) {
        layerEdit.cursorCellX = cellX;
        layerEdit.cursorCellY = cellY;
        editor.key = key;
        editExactActors();
        clearFrame(0);
        drawExactActorOverlay();
    }
};

TEST_F(ExactActorOverlay, PicturesCountsAndTexts) {
    putSlots({
        {0, 2, 3, 5, 384},     // a computer, facing 3: frame 4, drawn at (40, 56)
        {1, 4, 3, 15, 896},    // a computer: frame 98, at (72, 56)
        {2, 6, 3, 4, 0},       // not a computer
        {3, 8, 3, 16, 0},      // not a computer
        {4, 10, 3, 62, 0},     // one pixel of colour 6 at (168, 56)
        {5, 0, 3, 5, 0},       // column 0: neither drawn nor counted
        {6, 3, 0, 5, 0},       // row 0: neither drawn nor counted
        {7, 100, 100, 10, 0},  // out of view: counted, a computer
        {8, 12, 9, 22, 0},     // under the cursor, but a higher slot shares the cell
        {9, 12, 9, 0, 0},      // a free slot on that cell
        {2047, 12, 9, 28, 384} // the hovered one
    });
    frame(12, 9, keyG);
    ScreenTexts expected = {
        {{220, 170}, "EXACT ACTORS: 8"},
        {{220, 180}, "COMPUTERS: 3"},
        {{220, 8}, "EXACT ACTOR EDITOR"},
        {{32, 8}, "0028"},
        {{32, 18}, "LEADER"},
        {{8, 100}, "X: 12"},
        {{8, 110}, "Y: 9"},
        {{8, 120}, "TYPE: 28 - LEADER"},
        {{8, 130}, "DIR: 384"},
    };
    EXPECT_EQ(screenTexts(), expected);
    EXPECT_EQ(pixelAt(40, 56), pictureColour(actorBank, 4));
    EXPECT_EQ(pixelAt(72, 56), pictureColour(actorBank, 98));
    EXPECT_EQ(pixelAt(168, 56), 6);
    EXPECT_EQ(pixelAt(200, 152), pictureColour(actorBank, 1 + 8 * 3)) << "the hovered leader, facing 3";
    EXPECT_EQ(pixelAt(16, 16), pictureColour(actorBank, 1)) << "the preview of the grabbed leader faces 0";
    EXPECT_EQ(pixelAt(8, 56), 0);
    EXPECT_EQ(pixelAt(56, 8), 0);
}

TEST_F(ExactActorOverlay, NoDetailsOffAnActor) {
    putSlots({{0, 2, 3, 5, 0}});
    frame(2, 4, 0);
    ScreenTexts expected = {
        {{220, 170}, "EXACT ACTORS: 1"},  {{220, 180}, "COMPUTERS: 1"},
        {{220, 8}, "EXACT ACTOR EDITOR"}, {{32, 8}, "0001"},
        {{32, 18}, "QARN (DON'T USE)"},
    };
    EXPECT_EQ(screenTexts(), expected);
}

TEST_F(ExactActorOverlay, ADamagedTypeShowsAsUnknownUntilTheNextClamp) {
    putSlots({{0, 2, 3, -5, 0}, {1, 4, 3, 70, 0}});
    frame(2, 3, keyG);
    ScreenTexts shown = screenTexts();
    EXPECT_EQ(shown[ScreenPoint(8, 120)], "TYPE: -5 - UNKNOWN");
    EXPECT_EQ(shown[ScreenPoint(32, 8)], "-005");
    EXPECT_EQ(shown[ScreenPoint(32, 18)], "UNKNOWN");
    EXPECT_EQ(shown[ScreenPoint(220, 170)], "EXACT ACTORS: 2");
    frame(4, 3, keyG);
    EXPECT_EQ(screenTexts()[ScreenPoint(32, 18)], "UNKNOWN");
    frame(5, 5, 0);
    EXPECT_EQ(exactActorEditor.selectedActorType, 63);
    EXPECT_EQ(screenTexts()[ScreenPoint(32, 18)], "SCANNER");
}

} // namespace
