// Random actor editor: the type list and its keys, one location per fresh left press, removal of the
// highest location on the cursor cell by a fresh right press, the first 2048 slots as the only ones
// the mouse reaches; the overlay's spinning pictures, counters over every slot and texts.
#include "objects/random_location_editor.h"

#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "mission/mission.h"
#include "render/primitives.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/screen_reading.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

using Slot = std::array<int32_t, 4>; // index, x, y, type

void putSlots(const std::vector<Slot>& slots) {
    for (const Slot& s : slots) storeRandomLocation(mission, s[0], {s[1], s[2], s[3]});
}

// Every slot of all 32768 with any field set, in index order.
std::vector<Slot> usedSlots() {
    std::vector<Slot> used;
    for (int32_t i = 0; i < randomLocationCapacity; i++) {
        const RandomLocation& r = mission.randomLocations[i];
        if (r.x || r.y || r.type) used.push_back({i, r.x, r.y, r.type});
    }
    return used;
}

// Slots 0..2047 taken by whips at cell (1, 1), the slots above them free.
std::vector<Slot> editableSlotsFull() {
    std::vector<Slot> slots;
    for (int32_t i = 0; i < randomLocationEditable; i++) slots.push_back({i, 1, 1, 37});
    return slots;
}

// The pointer starts at (160, 100): cell (10, 6) of the 20 x 13 start-up layer, whose view cannot move.
constexpr int32_t cellPixels = 16;
constexpr MouseButtons left = 1, right = 2;

struct ScriptCase {
    const char* name;
    int32_t selectedBefore;
    std::vector<Slot> before;
    std::function<void()> script; // runs in mode 3 from pass 4 on
    std::vector<Slot> after;
    int32_t selectedAfter;
    ScreenTexts shown = {}; // among the texts of the last picture
};

class RandomLocationScenario : public ReadableScenario {
  protected:
    static void run(const ScriptCase& c) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        randomLocationEditor.selectedLocationType = c.selectedBefore;
        putSlots(c.before);
        pressKey(2, keyF4);
        c.script();
        quitAtFrame(20);
        ASSERT_EQ(startEditor(), exitStatusOk);
        EXPECT_EQ(usedSlots(), c.after);
        EXPECT_EQ(randomLocationEditor.selectedLocationType, c.selectedAfter);
        ScreenTexts texts = screenTexts();
        for (const auto& [at, text] : c.shown) EXPECT_EQ(texts[at], text) << at.first << ", " << at.second;
    }
};

TEST_F(RandomLocationScenario, MouseButtons) {
    const std::vector<ScriptCase> cases = {
        {"holding and dragging adds one location, where the button went down",
         61,
         {},
         [] {
             clickButton(4, left, 8);
             moveMouse(7, cellPixels, 0);
             moveMouse(9, cellPixels, cellPixels);
         },
         {{0, 10, 6, 61}},
         61,
         {{{220, 150}, "CBOW 1"}}},
        {"two clicks on a cell add two locations",
         37,
         {},
         [] {
             clickButton(4, left);
             clickButton(7, left);
         },
         {{0, 10, 6, 37}, {1, 10, 6, 37}},
         37,
         {{{220, 130}, "CAT5 2"}}},
        {"a right click removes the highest location on the cell",
         37,
         {{0, 10, 6, 37}, {5, 10, 6, 28}},
         [] { clickButton(4, right); },
         {{0, 10, 6, 37}},
         37,
         {{{220, 130}, "CAT5 1"}, {{260, 180}, "LEAD 0"}}},
        {"each right click removes one",
         37,
         {{0, 10, 6, 37}, {5, 10, 6, 28}},
         [] {
             clickButton(4, right);
             clickButton(7, right);
         },
         {},
         37},
        {"a held right button removes once",
         37,
         {{0, 10, 6, 37}, {5, 10, 6, 28}},
         [] { clickButton(4, right, 6); },
         {{0, 10, 6, 37}},
         37},
        {"a right click while the left button is held removes nothing",
         28,
         {},
         [] {
             clickButton(4, left, 8);
             clickButton(7, right);
         },
         {{0, 10, 6, 28}},
         28},
        {"column 0 takes no location",
         37,
         {},
         [] {
             moveMouse(4, -155, 0);
             clickButton(6, left);
         },
         {},
         37},
        {"row 0 takes no location",
         37,
         {},
         [] {
             moveMouse(4, 0, -95);
             clickButton(6, left);
         },
         {},
         37},
        {"slots from 2048 on are counted but cannot be removed or grabbed; a click fills slot 0",
         37,
         {{2048, 10, 6, 28}, {32767, 10, 6, 23}},
         [] {
             clickButton(4, right);
             pressKey(6, keyG);
             clickButton(8, left);
         },
         {{0, 10, 6, 37}, {2048, 10, 6, 28}, {32767, 10, 6, 23}},
         37,
         {{{260, 170}, "ENMY 1"},
          {{260, 180}, "LEAD 1"},
          {{220, 130}, "CAT5 1"},
          {{8, 120}, "TYPE: 0037 - CAT-5 WHIP"}}},
        {"with slots 0..2047 taken a click adds nothing",
         37,
         editableSlotsFull(),
         [] { clickButton(4, left); },
         editableSlotsFull(),
         37,
         {{{220, 130}, "CAT5 2048"}}},
    };
    for (const ScriptCase& c : cases) run(c);
}

TEST_F(RandomLocationScenario, Keys) {
    const std::vector<ScriptCase> cases = {
        {"Z from 37 selects 28", 37, {}, [] { pressKey(4, keyZ); }, {}, 28, {{{32, 18}, "LEADER"}}},
        {"A from 37 selects 23",
         37,
         {},
         [] { pressKey(4, keyA); },
         {},
         23,
         {{{32, 8}, "0023"}, {{32, 18}, "ENEMY"}}},
        {"X from 28 selects 37", 28, {}, [] { pressKey(4, keyX); }, {}, 37, {{{32, 18}, "CAT-5 WHIP"}}},
        {"S from 23 selects 37", 23, {}, [] { pressKey(4, keyS); }, {}, 37},
        {"X then S step through the list",
         44,
         {},
         [] {
             pressKey(4, keyX);
             pressKey(6, keyS);
         },
         {},
         39},
        {"G takes the type of the highest location on the cell",
         37,
         {{1, 10, 6, 23}, {3, 10, 6, 57}},
         [] { pressKey(4, keyG); },
         {{1, 10, 6, 23}, {3, 10, 6, 57}},
         57,
         {{{32, 18}, "GRENADE"}, {{8, 120}, "TYPE: 0057 - GRENADE"}}},
        // A type outside the list (only a damaged file holds one) climbs to the next member, or
        // past 63 back to 1 and on to 23, before the keys and the next location use it.
        {"a grabbed type outside the list becomes the next member above it",
         37,
         {{0, 10, 6, 24}},
         [] {
             pressKey(4, keyG);
             clickButton(8, left);
         },
         {{0, 10, 6, 24}, {1, 10, 6, 28}},
         28},
        {"a grabbed type above 63 becomes 23",
         37,
         {{0, 10, 6, 70}},
         [] {
             pressKey(4, keyG);
             pressKey(6, keyX);
         },
         {{0, 10, 6, 70}},
         28},
        {"a grabbed negative type becomes 23",
         37,
         {{0, 10, 6, -2000000000}},
         [] { pressKey(4, keyG); },
         {{0, 10, 6, -2000000000}},
         23},
    };
    for (const ScriptCase& c : cases) run(c);
}

// The overlay drawn straight after the handler, with the fixture font and actor bank.
class RandomLocationOverlay : public ReadableScreenTest {
  protected:
    // One frame of the mode with the cursor on (cellX, cellY) and the key, then its overlay alone.
    static void frame(int32_t cellX, int32_t cellY, ScanCode key) {
        layerEdit.cursorCellX = cellX;
        layerEdit.cursorCellY = cellY;
        editor.key = key;
        editRandomLocations();
        clearFrame(0);
        drawRandomLocationOverlay();
    }
};

TEST_F(RandomLocationOverlay, CountersOverEverySlotAndTexts) {
    putSlots({
        {0, 2, 3, 37},     // drawn at (40, 56)
        {1, 3, 3, 37},     //
        {2, 4, 3, 23},     //
        {5, 0, 3, 37},     // column 0: neither drawn nor counted
        {6, 7, 3, 24},     // not in the list: drawn, not counted
        {7, 200, 200, 63}, // out of view: counted
        {8, 9, 4, 23},     // the hovered one
        {30000, 5, 3, 28}, // above the editable slots: drawn and counted
        {32767, 6, 3, 40}, //
    });
    frame(9, 4, keyG);
    ScreenTexts expected = {
        {{220, 110}, "RANDOM LOCATIONS"},
        {{220, 130}, "CAT5 2"},
        {{220, 140}, "DRIL 0"},
        {{220, 150}, "CBOW 0"},
        {{220, 160}, "PSTL 0"},
        {{220, 170}, "SHOT 0"},
        {{220, 180}, "UZI  1"},
        {{260, 130}, "GRND 0"},
        {{260, 140}, "BAZO 0"},
        {{260, 150}, "SCAN 1"},
        {{260, 160}, "MEDI 0"},
        {{260, 170}, "ENMY 2"},
        {{260, 180}, "LEAD 1"},
        {{220, 8}, "RANDOM ACTOR EDITOR"},
        {{32, 8}, "0023"},
        {{32, 18}, "ENEMY"},
        {{8, 100}, "X: 0009"},
        {{8, 110}, "Y: 0004"},
        {{8, 120}, "TYPE: 0023 - ENEMY"},
    };
    EXPECT_EQ(screenTexts(), expected);
    EXPECT_EQ(pixelAt(40, 56), pictureColour(actorBank, 106));
    EXPECT_EQ(pixelAt(72, 56), pictureColour(actorBank, 1)) << "the enemy, facing 0 after one frame";
    EXPECT_EQ(pixelAt(120, 56), pictureColour(actorBank, 1 + 8 * 0)) << "type 24 is drawn";
    EXPECT_EQ(pixelAt(88, 56), pictureColour(actorBank, 1)) << "slot 30000";
    EXPECT_EQ(pixelAt(104, 56), pictureColour(actorBank, 110)) << "slot 32767";
    EXPECT_EQ(pixelAt(8, 56), 0) << "column 0 is not drawn";

    frame(5, 3, 0); // slot 30000 lies here, beyond the mouse's reach
    EXPECT_NE(screenTexts()[ScreenPoint(8, 100)], "X: 0005");
}

TEST_F(RandomLocationOverlay, TheLeaderIsNamedByTheTable) {
    putSlots({{0, 2, 3, 28}});
    frame(2, 3, keyG);
    ScreenTexts shown = screenTexts();
    EXPECT_EQ(shown[ScreenPoint(32, 18)], "LEADER");
    EXPECT_EQ(shown[ScreenPoint(8, 120)], "TYPE: 0028 - LEADER");
}

// The shared direction turns by 8 a frame, so the enemy's picture changes every 16 frames, first at
// the 8th (angle 64 rounds to the next eighth); the preview keeps facing 0.
TEST_F(RandomLocationOverlay, LocationsTurnTogetherAndThePreviewDoesNot) {
    putSlots({{0, 2, 3, 23}, {1, 3, 3, 28}});
    randomLocationEditor.selectedLocationType = 23;
    const struct {
        int32_t frames, direction;
    } cases[] = {{7, 0}, {8, 1}, {23, 1}, {24, 2}, {127, 0}, {128, 0}, {136, 1}};
    for (const auto& c : cases) {
        resetRandomLocationEditor();
        randomLocationEditor.selectedLocationType = 23;
        for (int32_t i = 0; i < c.frames; i++) frame(5, 5, 0);
        EXPECT_EQ(pixelAt(40, 56), pictureColour(actorBank, 1 + 8 * c.direction)) << c.frames << " frames";
        EXPECT_EQ(pixelAt(56, 56), pictureColour(actorBank, 1 + 8 * c.direction)) << c.frames << " frames";
        EXPECT_EQ(pixelAt(16, 16), pictureColour(actorBank, 1)) << c.frames << " frames";
    }
}

} // namespace
