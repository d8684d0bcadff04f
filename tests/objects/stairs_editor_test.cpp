// The stairs editor: placing, selecting, ending, turning, deleting and visiting stairs, run through the
// whole editor; the overlay's texts and markers read back from the picture.
#include "objects/stairs_editor.h"

#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "mission/mission.h"
#include "render/primitives.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/screen_reading.h"
#include "tests/support/script_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns a record into one line, "startX,startY dir d -> endX,endY dir d", so a failed EXPECT_EQ
// shows all six fields at once; for example {3, 2, 256, 5, 4, 512} gives "3,2 dir 256 -> 5,4 dir
// 512".
std::string describeStairs(const StairsRecord& s) {
    return std::to_string(s.startX) + "," + std::to_string(s.startY) + " dir " +
           std::to_string(s.startDirection) + " -> " + std::to_string(s.endX) + "," + std::to_string(s.endY) +
           " dir " + std::to_string(s.endDirection);
}

// The slots in use, as text, and every other slot checked to be all zeros.
void expectStairs(const std::vector<StairsRecord>& expected) {
    // Checks every slot up to stairsCapacity, not just the expected ones, so stairs created in an
    // unexpected slot also fail the check.
    for (int32_t i = 0; i < stairsCapacity; i++) {
        // Slots past the expected list are compared with a value-initialised record, in which all
        // six fields are zero.
        StairsRecord want = size_t(i) < expected.size() ? expected[size_t(i)] : StairsRecord{};
        EXPECT_EQ(describeStairs(mission.stairs[i]), describeStairs(want)) << "slot " << i;
    }
}

// What the overlay shows of the counts and the selection agrees with the mission and the state.
void expectCountsShown() {
    // The counts are worked out again from the mission with stairsInUse, so the overlay is checked
    // against the data rather than against fixed numbers.
    int32_t present = 0, incomplete = 0;
    for (const StairsRecord& s : mission.stairs) {
        present += stairsInUse(s);
        // Incomplete means in use with an end coordinate of 0; for example {ax, ay, 0, 0, by, 0},
        // left by a right click on column 0, counts as both present and incomplete.
        incomplete += stairsInUse(s) && (s.endX == 0 || s.endY == 0);
    }
    EXPECT_EQ(textAt(220, 170), "STAIRS: " + std::to_string(present));
    EXPECT_EQ(textAt(220, 180), "INCOMPLETE: " + std::to_string(incomplete));
    // With no selection, no text may start at (8, 150); textAt then gives the empty string.
    EXPECT_EQ(textAt(8, 150), stairsEditor.selectedStairs != -1 ? "SET ENDPOINT WITH RIGHT MOUSEB." : "");
}

// Cells used below, away from the texts: the pointer starts on (10, 6).
constexpr int32_t ax = 3, ay = 2, bx = 5, by = 4, cx = 12, cy = 8;

// One table row holds the slots written before the run, the script that follows F5 in pass 2, the
// whole expected list afterwards and the expected selected slot, where -1 means none.
struct StairsCase {
    const char* name;
    std::vector<StairsRecord> before; // slots from 0
    std::vector<ScriptStep> script;   // after F5 in pass 2
    std::vector<StairsRecord> after;
    int32_t selected;
};

// clang-format off
const StairsCase stairsCases[] = {
    {"a left click on an empty cell creates stairs there and selects them",
     {}, {pointAt(4, ax, ay), leftClick(5)},
     {{ax, ay, 0, 0, 0, 0}}, 0},
    {"a right click on another empty cell then sets the end with direction 0 and ends the selection",
     {}, {pointAt(4, ax, ay), leftClick(5), pointAt(8, bx, by), rightClick(9)},
     {{ax, ay, 0, bx, by, 0}}, -1},
    {"a left click on a start point selects those stairs and creates nothing",
     {{ax, ay, 256, bx, by, 512}}, {pointAt(4, ax, ay), leftClick(5)},
     {{ax, ay, 256, bx, by, 512}}, 0},
    {"a left click on an end point selects those stairs and creates nothing",
     {{cx, cy, 0, 0, 0, 0}, {ax, ay, 256, bx, by, 512}}, {pointAt(4, bx, by), leftClick(5)},
     {{cx, cy, 0, 0, 0, 0}, {ax, ay, 256, bx, by, 512}}, 1},
    {"a left button dragged from new stairs over empty cells creates no more",
     {}, {pointAt(4, ax, ay), holdLeft(5), pointAt(7, bx, by), pointAt(9, cx, cy), releaseLeft(11)},
     {{ax, ay, 0, 0, 0, 0}}, 0},
    {"a right click on a cell that holds an endpoint only ends the selection",
     {{cx, cy, 0, bx, by, 0}}, {pointAt(4, ax, ay), leftClick(5), pointAt(8, bx, by), rightClick(9)},
     {{cx, cy, 0, bx, by, 0}, {ax, ay, 0, 0, 0, 0}}, -1},
    {"a right click on the selected stairs' own start only ends the selection",
     {}, {pointAt(4, ax, ay), leftClick(5), rightClick(8)},
     {{ax, ay, 0, 0, 0, 0}}, -1},
    {"a right click on a complete stairs' new end cell moves its end",
     {{ax, ay, 0, bx, by, 640}}, {pointAt(4, ax, ay), leftClick(5), pointAt(8, cx, cy), rightClick(9)},
     {{ax, ay, 0, cx, cy, 0}}, -1},
    {"a right click without a selection does nothing",
     {}, {pointAt(4, ax, ay), rightClick(5)},
     {}, -1},
    {"Q over an end point changes only the end direction",
     {{ax, ay, 256, bx, by, 512}}, {pointAt(4, bx, by), key(5, keyQ)},
     {{ax, ay, 256, bx, by, 384}}, -1},
    {"W over a start point wraps past a full turn: 896 gives 0",
     {{ax, ay, 896, bx, by, 512}}, {pointAt(4, ax, ay), key(5, keyW)},
     {{ax, ay, 0, bx, by, 512}}, -1},
    {"W keeps the low ten bits of the sum: 960 gives 64",
     {{ax, ay, 960, bx, by, 512}}, {pointAt(4, ax, ay), key(5, keyW)},
     {{ax, ay, 64, bx, by, 512}}, -1},
    {"Q over a start point with direction 0 gives 896",
     {{ax, ay, 0, 0, 0, 0}}, {pointAt(4, ax, ay), key(5, keyQ)},
     {{ax, ay, 896, 0, 0, 0}}, -1},
    {"on a shared cell the higher slot's endpoint is turned",
     {{ax, ay, 0, bx, by, 0}, {bx, by, 0, cx, cy, 0}}, {pointAt(4, bx, by), key(5, keyW)},
     {{ax, ay, 0, bx, by, 0}, {bx, by, 128, cx, cy, 0}}, -1},
    {"within one slot the end point beats the start point",
     {{bx, by, 0, bx, by, 0}}, {pointAt(4, bx, by), key(5, keyW)},
     {{bx, by, 0, bx, by, 128}}, -1},
    {"Q and W away from any endpoint do nothing",
     {{ax, ay, 256, bx, by, 512}}, {pointAt(4, cx, cy), key(5, keyQ), key(7, keyW)},
     {{ax, ay, 256, bx, by, 512}}, -1},
    {"C over an end point deletes the whole stairs and clears the selection",
     {{ax, ay, 128, bx, by, 256}}, {pointAt(4, ax, ay), leftClick(5), pointAt(8, bx, by), key(9, keyC)},
     {}, -1},
    {"F5 in mode 4 clears the selection",
     {}, {pointAt(4, ax, ay), leftClick(5), key(8, keyF5)},
     {{ax, ay, 0, 0, 0, 0}}, -1},
    {"starts on column 0 or row 0 are refused",
     {}, {pointAt(4, 0, ay), leftClick(5), pointAt(8, ax, 0), leftClick(9), pointAt(12, 0, 0), leftClick(13)},
     {}, -1},
    {"a right click on column 0 leaves the end unset and ends the selection",
     {}, {pointAt(4, ax, ay), leftClick(5), pointAt(8, 0, by), rightClick(9)},
     {{ax, ay, 0, 0, by, 0}}, -1},
    {"new stairs take the lowest free slot",
     {{0, 0, 0, 0, 0, 0}, {cx, cy, 0, 0, 0, 0}}, {pointAt(4, ax, ay), leftClick(5)},
     {{ax, ay, 0, 0, 0, 0}, {cx, cy, 0, 0, 0, 0}}, 0},
    {"a slot with only its start column 0 is neither used nor free, and not reused",
     {{0, cy, 0, 0, 0, 0}}, {pointAt(4, ax, ay), leftClick(5)},
     {{0, cy, 0, 0, 0, 0}, {ax, ay, 0, 0, 0, 0}}, 1},
    {"two new stairs one after the other, the second after the first got its end",
     {}, {pointAt(4, ax, ay), leftClick(5), pointAt(8, bx, by), rightClick(9),
          pointAt(12, cx, cy), leftClick(13)},
     {{ax, ay, 0, bx, by, 0}, {cx, cy, 0, 0, 0, 0}}, 1},
};
// clang-format on

class StairsEditorScenario : public ReadableScenario {};

// Every row runs the full main loop from a fresh reset; F5 in pass 2 switches to the stairs
// editor, and the row's own steps begin at pass 4 or later.
TEST_F(StairsEditorScenario, ClicksAndKeysOnTheMap) {
    for (const StairsCase& c : stairsCases) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        // The pre-filled slots go straight into the mission after the reset, so the editor starts
        // on them.
        for (size_t i = 0; i < c.before.size(); i++) mission.stairs[i] = c.before[i];
        // The default passesAfter of 1 draws one more pass after the last step, so
        // expectCountsShown reads a picture of the final state.
        ASSERT_EQ(runScript(joined({{key(2, keyF5)}, c.script})), exitStatusOk);
        EXPECT_EQ(editor.mode, stairsEditorMode);
        expectStairs(c.after);
        EXPECT_EQ(stairsEditor.selectedStairs, c.selected);
        expectCountsShown();
    }
}

// The expected view is the one read right after the last step's pass, before the main loop clamps
// it.
struct ViewCase {
    const char* name;
    StairsRecord stairs;
    std::vector<ScriptStep> script; // after F5 in pass 2; the last step's pass is the last drawn
    int32_t viewX, viewY;
};

// The pointer stays on (10, 6), the stairs' start: a left click selects them.
// clang-format off
const ViewCase viewCases[] = {
    {"S puts the start cell's corner at the screen centre", {10, 6, 0, 3, 4, 0},
     {leftClick(4), key(7, keyS)}, 0, -4},
    {"E does the same with the end cell", {10, 6, 0, 3, 4, 0},
     {leftClick(4), key(7, keyE)}, 3 * 16 - 160, 4 * 16 - 100},
    {"E on incomplete stairs does nothing", {10, 6, 0, 0, 0, 0},
     {leftClick(4), key(7, keyE)}, 0, 0},
    {"S without a selection does nothing", {10, 6, 0, 3, 4, 0},
     {key(7, keyS)}, 0, 0},
    {"a right click in the pass of S ends the selection first, so S does nothing", {10, 6, 0, 3, 4, 0},
     {leftClick(4), rightClick(7), key(7, keyS)}, 0, 0},
    {"the view S gave is clamped in the next pass", {10, 6, 0, 3, 4, 0},
     {leftClick(4), key(7, keyS), key(9, keyScrollLock)}, 0, 0},
};
// clang-format on

TEST_F(StairsEditorScenario, SAndEMoveTheViewForTheirOwnPass) {
    for (const ViewCase& c : viewCases) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        mission.stairs[0] = c.stairs;
        // With passesAfter 0 the view S or E set is still unclamped; for example S on start (10,
        // 6) gives 10*16-160 = 0 and 6*16-100 = -4, and E on end (3, 4) gives -112 and -36. The
        // last case runs a further pass with ScrollLock in pass 9 and expects 0, 0.
        ASSERT_EQ(runScript(joined({{key(2, keyF5)}, c.script}), 0), exitStatusOk);
        EXPECT_EQ(editor.viewX, c.viewX);
        EXPECT_EQ(editor.viewY, c.viewY);
        // The frame is drawn with that view: the start marker (frame 7) at the cell's centre less the view.
        ScreenPoint start = {10 * 16 + 8 - c.viewX, 6 * 16 + 8 - c.viewY};
        // Direction 0 draws the start marker with frame 7, so this also proves the frame was drawn
        // with the view just read.
        EXPECT_EQ(picturesShown(editorBank)[start], 7);
    }
}

// These cases call editStairs directly on state set by hand, without scripts or the main loop.
class StairsEditor : public EditorProcessTest {};

TEST_F(StairsEditor, TheViewCommandFromTheSpecifiedStart) {
    mission.stairs[3] = {20, 10, 0, 0, 0, 0};
    stairsEditor.selectedStairs = 3;
    layerEdit.cursorCellX = 1; // no endpoint under the cursor
    layerEdit.cursorCellY = 1;
    // S centres the selected stairs' start corner whatever lies under the cursor: 20*16-160 = 160
    // and 10*16-100 = 60.
    editor.key = keyS;
    editStairs();
    EXPECT_EQ(editor.viewX, 160);
    EXPECT_EQ(editor.viewY, 60);
}

TEST_F(StairsEditor, TurningKeepsAnyStoredDirectionWithinOneTurn) {
    // Directions from a damaged file, too, turn without overflowing and end up in 0..1023.
    const struct {
        int32_t direction;
        ScanCode key;
        int32_t turned;
    } cases[] = {
        {1023, keyW, 127}, {-1, keyQ, 895}, {INT32_MIN, keyQ, 896}, {INT32_MAX, keyW, 127}, {100, keyQ, 996}};
    // Each case expects Q to take 128 away and W to add 128, with the result kept in 0..1023:
    // 1023+128 gives 127, -1-128 gives 895 and 100-128 gives 996. INT32_MIN with Q and INT32_MAX
    // with W give the same results as their low ten bits, 0 and 1023, would.
    for (const auto& c : cases) {
        resetEditorAndHost();
        mission.stairs[0] = {4, 4, c.direction, 0, 0, 0};
        layerEdit.cursorCellX = 4;
        layerEdit.cursorCellY = 4;
        editor.key = c.key;
        editStairs();
        EXPECT_EQ(mission.stairs[0].startDirection, c.turned) << c.direction;
    }
}

TEST_F(StairsEditor, AFullListCreatesNothing) {
    // Every slot is filled with startX from 1 to 100 and startY of 20 or more, so no slot is free,
    // none sits on the cursor cell (3, 2), and none has start column 0.
    for (int32_t i = 0; i < stairsCapacity; i++) mission.stairs[i] = {1 + i % 100, 20 + i / 100, 0, 0, 0, 0};
    layerEdit.cursorCellX = 3;
    layerEdit.cursorCellY = 2;
    // A left button pressed on an empty cell while the list is full must select nothing and leave
    // every slot as it was.
    editor.mouseButtons = 1;
    editStairs();
    EXPECT_EQ(stairsEditor.selectedStairs, -1);
    EXPECT_EQ(stairsEditor.hoveredStairs, -1);
    for (int32_t i = 0; i < stairsCapacity; i++) ASSERT_EQ(mission.stairs[i].startX, 1 + i % 100) << i;
}

// Four slots are set and slot 3 stays empty, so the counts shown are 3 present (slots 0, 1 and 4)
// and 1 incomplete (slot 1); slot 2 has start column 0 and counts as neither.
class StairsOverlay : public ReadableScreenTest {
  protected:
    void SetUp() override {
        ReadableScreenTest::SetUp();
        // With editor.viewX 0 or 16, slot 4's start x of 30*16+8 falls beyond the 320-column
        // frame, so its markers are not among the drawn pictures.
        mission.stairs[0] = {3, 2, 128, 5, 4, 0};  // complete; start drawn with frame 8, end with 15
        mission.stairs[1] = {7, 3, 1023, 0, 0, 0}; // incomplete
        mission.stairs[2] = {0, 5, 0, 6, 6, 0};    // not present: not drawn, not counted
        mission.stairs[4] = {30, 2, 0, 31, 9, 0};  // complete, off screen
    }
};

// The expected texts are merged from their parts into one map and compared with the whole screen,
// so any extra or missing line fails.
TEST_F(StairsOverlay, CountsDetailsAndHintAtTheirPlaces) {
    using Texts = std::map<ScreenPoint, std::string>;
    const Texts always = {
        {{220, 8}, "STAIRS EDITOR"}, {{220, 170}, "STAIRS: 3"}, {{220, 180}, "INCOMPLETE: 1"}};
    const Texts slot1 = {{{8, 80}, "START X: 7"}, {{8, 90}, "START Y: 3"}, {{8, 100}, "START DIR: 1023"},
                         {{8, 110}, "END X: 0"},  {{8, 120}, "END Y: 0"},  {{8, 130}, "END DIR: 0"}};
    const Texts slot0 = {{{8, 80}, "START X: 3"}, {{8, 90}, "START Y: 2"}, {{8, 100}, "START DIR: 128"},
                         {{8, 110}, "END X: 5"},  {{8, 120}, "END Y: 4"},  {{8, 130}, "END DIR: 0"}};
    const Texts hint = {{{8, 150}, "SET ENDPOINT WITH RIGHT MOUSEB."}};
    const struct {
        const char* name;
        int32_t hovered, selected;
        std::vector<Texts> shown;
    } cases[] = {
        {"nothing hovered or selected", -1, -1, {always}},
        {"the selected stairs, with the hint", -1, 1, {always, slot1, hint}},
        {"the hovered stairs before the selected ones", 0, 1, {always, slot0, hint}},
        {"the hovered stairs without a selection, no hint", 0, -1, {always, slot0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stairsEditor.hoveredStairs = c.hovered;
        stairsEditor.selectedStairs = c.selected;
        // The frame is cleared before each case because screenTexts reads the whole buffer, and
        // text left from the previous case would otherwise appear.
        clearFrame(0);
        drawStairsOverlay();
        Texts expected;
        // The parts place texts at distinct positions, so insert never has to choose between two
        // texts for one point.
        for (const Texts& part : c.shown) expected.insert(part.begin(), part.end());
        EXPECT_EQ(screenTexts(), expected);
    }
}

// Each marker sits at its cell centre less the view. Slot 0's start (direction 128) uses frame 8
// and its end (direction 0) frame 15. Slot 1's start, 1023 being one short of a full turn, uses
// frame 7. Slot 2 is not in use, so it is not drawn.
TEST_F(StairsOverlay, MarkersAtTheCellCentresTurnedByDirection) {
    editor.viewX = 16; // markers follow the view
    clearFrame(0);
    drawStairsOverlay();
    std::map<ScreenPoint, int32_t> expected = {
        {{3 * 16 + 8 - 16, 2 * 16 + 8}, 7 + 1}, // direction 128: index 1
        {{5 * 16 + 8 - 16, 4 * 16 + 8}, 15},
        {{7 * 16 + 8 - 16, 3 * 16 + 8}, 7}, // 1023 rounds to index 0
    };
    EXPECT_EQ(picturesShown(editorBank), expected);
}

} // namespace
