// The lift editor: choosing lifts and rows, changing the values within their limits and placing the
// lift on its floors, run through the whole editor; the overlay read back directly.
#include "objects/lift_editor.h"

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

// Builds one string from every field, including reserved and every entry of floorPositions (not
// only those below floorCount), so a single EXPECT_EQ shows any difference, even in positions the
// floors no longer reach.
std::string describeLift(const Lift& l) {
    std::string text = "floors " + std::to_string(l.floorCount) + " speed " + std::to_string(l.speed) +
                       " delay " + std::to_string(l.startDelay) + " first " + std::to_string(l.firstFloor) +
                       " reserved " + std::to_string(l.reserved) + " at";
    for (const LiftFloorPosition& p : l.floorPositions)
        text += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    return text;
}

// Reads the overlay after a case's script. It checks the lift count, the current lift's number and
// floors, and the row marker, which is picture 4 of editorBank.
void expectShown() {
    int32_t lifts = 0;
    // Each lift with a positive floorCount adds one; lifts with zero or negative floors are not
    // counted.
    for (const Lift& l : mission.lifts) lifts += l.floorCount > 0;
    EXPECT_EQ(textAt(220, 180), "LIFTS: " + std::to_string(lifts));
    EXPECT_EQ(textAt(8, 30), "LIFT NUM: " + std::to_string(liftEditor.currentLift));
    const Lift& lift = mission.lifts[liftEditor.currentLift];
    EXPECT_EQ(textAt(8, 40), "FLOORS: " + std::to_string(lift.floorCount));
    // The marker sits one pixel above its value's text, 10 pixels per row. Row 0 is at y 39 beside
    // FLOORS at 40, and row 3 is at y 69 beside START DELAY at 70.
    ScreenPoint marker = {-6 + rowMarkerShift, 39 + 10 * liftEditor.liftValueRow};
    EXPECT_EQ(picturesShown(editorBank)[marker], 4) << "the row marker";
}

// A zero-initialised Lift ({}) has no floors, all values 0 and every position (0, 0), so cases
// with {} expect a lift that stays empty.
struct LiftCase {
    const char* name;
    int32_t current, row;
    Lift before;                    // the lift in slot `current`
    std::vector<ScriptStep> script; // after F7 in pass 2
    int32_t currentAfter, rowAfter;
    Lift after; // the same slot
};

// A lift record; positions beyond the given ones are (0, 0), reserved is 0.
Lift makeLift(int32_t floors, int32_t speed, int32_t delay, int32_t first,
              const std::vector<LiftFloorPosition>& positions = {}) {
    // Zeroing first leaves reserved at 0 and any position not given at (0, 0), which describeLift
    // then compares.
    Lift lift = {};
    lift.floorCount = floors;
    lift.speed = speed;
    lift.startDelay = delay;
    lift.firstFloor = first;
    // The given positions fill the leading slots in order, so position k belongs to floor
    // firstFloor + k.
    for (size_t k = 0; k < positions.size(); k++) lift.floorPositions[k] = positions[k];
    return lift;
}

// A position beyond the floors (7, 7) and a reserved value, both kept whatever is edited.
Lift threeFromTwoWithReserved() {
    // With first floor 2 and 3 floors, positions 0..2 belong to floors 2, 3 and 4. The fourth
    // position (7, 7) lies beyond the floors, so cases can check that it survives edits.
    Lift lift = makeLift(3, 1, 5, 2, {{3, 2}, {4, 3}, {5, 4}, {7, 7}});
    lift.reserved = 77;
    return lift;
}
// Built once and used unchanged as both the before and after lift of several cases.
const Lift threeFromTwo = threeFromTwoWithReserved();

// The lift is taken by value, so its positions and reserved value carry over and only the four
// edited values are replaced.
Lift changed(Lift lift, int32_t floors, int32_t speed, int32_t delay, int32_t first) {
    lift.floorCount = floors;
    lift.speed = speed;
    lift.startDelay = delay;
    lift.firstFloor = first;
    return lift;
}

// clang-format off
const LiftCase liftCases[] = {
    // Choosing a lift and a row.
    {"Z on lift 0 stays at lift 0", 0, 0, {}, {key(4, keyZ)}, 0, 0, {}},
    {"S on lift 58 goes to 63", 58, 0, {}, {key(4, keyS)}, 63, 0, {}},
    {"A on lift 5 goes to 0", 5, 0, {}, {key(4, keyA)}, 0, 0, {}},
    {"a lift without floors keeps row 0", 0, 0, {}, keys(4, {keyDown, keyDown, keyUp}), 0, 0, {}},
    {"cursor up from row 0 selects row 3 when the lift has floors", 0, 0, threeFromTwo, {key(4, keyUp)}, 0, 3,
     threeFromTwo},
    {"cursor down from row 3 comes back to row 0", 0, 3, threeFromTwo, {key(4, keyDown)}, 0, 0, threeFromTwo},
    {"a lift without floors sets the row back to 0 as soon as it is chosen", 1, 2, {}, {key(4, keyZ)}, 0, 0,
     {}},
    // The four values.
    {"with first floor 3 the floors cannot rise above 7", 0, 0, makeLift(0, 0, 0, 3),
     keys(4, {keyRight, keyRight, keyRight, keyRight, keyRight, keyRight, keyRight, keyRight, keyRight}),
     0, 0,
     makeLift(7, 0, 0, 3)},
    {"with 10 floors the first floor cannot rise above 0", 0, 0, makeLift(10, 0, 0, 0),
     keys(4, {keyDown, keyRight}), 0, 1, makeLift(10, 0, 0, 0)},
    {"with 3 floors from 2 the first floor rises to 7 and no further", 0, 1, threeFromTwo,
     keys(4, {keyRight, keyRight, keyRight, keyRight, keyRight, keyRight}), 0, 1,
     changed(threeFromTwo, 3, 1, 5, 7)},
    {"floors and first floor stop at 0; without floors the row goes back to 0", 0, 1, threeFromTwo,
     keys(4, {keyLeft, keyLeft, keyLeft, keyUp, keyLeft, keyLeft, keyLeft, keyLeft, keyDown}), 0, 0,
     changed(threeFromTwo, 0, 1, 5, 0)},
    {"start delay goes 0, 5, 10 with cursor right", 0, 3, makeLift(2, 0, 0, 0),
     keys(4, {keyRight, keyRight}), 0, 3,
     makeLift(2, 0, 10, 0)},
    {"start delay does not go below 0 with cursor left", 0, 3, makeLift(2, 0, 10, 0),
     keys(4, {keyLeft, keyLeft, keyLeft}), 0, 3, makeLift(2, 0, 0, 0)},
    {"speed rises by one and stops at 0", 0, 2, makeLift(2, 1, 0, 0),
     keys(4, {keyRight, keyLeft, keyLeft, keyLeft}), 0, 2, makeLift(2, 0, 0, 0)},
    {"lowering the floors keeps the positions, raising them shows them again", 0, 0, threeFromTwo,
     keys(4, {keyLeft, keyLeft, keyRight, keyRight}), 0, 0, threeFromTwo},
    // Placing on floors: with first floor 2 and 3 floors only the digits 2, 3 and 4 act.
    {"digit keys 2, 3 and 4 set positions 0, 1 and 2 to the cursor cell", 0, 0, makeLift(3, 0, 0, 2),
     {pointAt(4, 6, 3), key(5, key2), pointAt(8, 7, 4), key(9, key3), pointAt(12, 8, 5), key(13, key4)}, 0, 0,
     makeLift(3, 0, 0, 2, {{6, 3}, {7, 4}, {8, 5}})},
    {"digit keys 0, 1 and 5 to 9 do nothing", 0, 0, threeFromTwo,
     joined({{pointAt(4, 12, 8)}, keys(5, {key0, key1, key5, key6, key7, key8, key9})}), 0, 0, threeFromTwo},
    {"a lift without floors takes no position", 0, 0, makeLift(0, 0, 0, 0),
     {pointAt(4, 6, 3), key(5, key0)}, 0, 0, {}},
};
// clang-format on

class LiftEditorScenario : public ReadableScenario {};

// Each case starts from a reset editor. SCOPED_TRACE adds the case name to any failure, and an
// ASSERT failure ends the whole loop, not just that case.
TEST_F(LiftEditorScenario, KeysChooseChangeAndPlace) {
    for (const LiftCase& c : liftCases) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        liftEditor.currentLift = c.current;
        liftEditor.liftValueRow = c.row;
        mission.lifts[c.current] = c.before;
        // Slot 40 is never a case's current slot (0, 1, 5 or 58). It makes LIFTS count one more
        // lift than the current one can account for.
        mission.lifts[40] = makeLift(1, 0, 0, 0); // another lift, for the count
        // The case's own steps begin at frame 4, after F7 at frame 2.
        ASSERT_EQ(runScript(joined({{key(2, keyF7)}, c.script})), exitStatusOk);
        EXPECT_EQ(liftEditor.currentLift, c.currentAfter);
        EXPECT_EQ(liftEditor.liftValueRow, c.rowAfter);
        // Comparing the description strings prints the whole lift on a mismatch rather than one
        // field.
        EXPECT_EQ(describeLift(mission.lifts[c.current]), describeLift(c.after));
        expectShown();
    }
}

// Down selects row 1 (first floor), then right raises it to 3 and left lowers it back to 2. The
// view must stay at (0, 0), showing that the arrows went to the values.
TEST_F(LiftEditorScenario, TheCursorKeysDoNotScrollTheView) {
    // A layer larger than the screen would let the arrows scroll in modes 0..5; here they edit values.
    liftEditor.liftValueRow = 0;
    mission.lifts[0] = threeFromTwo;
    ASSERT_EQ(runScript({key(2, keyF7), key(4, keyDown), key(6, keyRight), key(8, keyLeft)}), exitStatusOk);
    EXPECT_EQ(editor.viewX, 0);
    EXPECT_EQ(editor.viewY, 0);
    EXPECT_EQ(mission.lifts[0].firstFloor, 2);
}

// Lift 7 is current and has floors; lift 8 has one floor, and lift 9 has none. LIFTS therefore
// reads 2, from lifts 7 and 8.
class LiftOverlay : public ReadableScreenTest {
  protected:
    void SetUp() override {
        ReadableScreenTest::SetUp();
        liftEditor.currentLift = 7;
        liftEditor.liftValueRow = 2;
        // Position 1 stays at (0, 0), so its floor number is drawn at the map's corner.
        mission.lifts[7] = makeLift(3, 2, 15, 2, {{3, 2}, {0, 0}, {5, 4}, {9, 9}}); // position 1 never set
        mission.lifts[8] = makeLift(1, 0, 0, 0);
        mission.lifts[9] = makeLift(0, 4, 5, 6); // no floors: not counted
    }
};

// Text rows are 10 pixels apart from y 30, and positions are labelled by floor, starting at
// firstFloor 2. A floor number sits at cell × 16 + 5; for example, cell (3, 2) gives (53, 37).
TEST_F(LiftOverlay, ValuesPositionsAndFloorNumbersAtTheirPlaces) {
    clearFrame(0);
    drawLiftOverlay();
    std::map<ScreenPoint, std::string> expected = {
        {{220, 8}, "LIFT EDITOR"},
        {{220, 180}, "LIFTS: 2"},
        {{8, 30}, "LIFT NUM: 7"},
        {{8, 40}, "FLOORS: 3"},
        {{8, 50}, "FIRST FLOOR: 2"},
        {{8, 60}, "SPEED: 2"},
        {{8, 70}, "START DELAY: 15"},
        {{8, 80}, "2. FLOOR POS: 3,2"},
        {{8, 90}, "3. FLOOR POS: 0,0"},
        {{8, 100}, "4. FLOOR POS: 5,4"},
        // The floor numbers near the top-left corners of their cells; the unset one at (5, 5).
        {{3 * 16 + 5, 2 * 16 + 5}, "2"},
        {{5, 5}, "3"},
        {{5 * 16 + 5, 4 * 16 + 5}, "4"},
    };
    EXPECT_EQ(screenTexts(), expected);
    // Row 2 puts the marker at y 59, beside SPEED at 60.
    std::map<ScreenPoint, int32_t> marker = {{{-6 + rowMarkerShift, 39 + 10 * 2}, 4}};
    EXPECT_EQ(picturesShown(editorBank), marker);
}

// The numbers move by the view offset. Cell (3, 2) goes from (53, 37) to (13, 29), and cell (5, 4)
// goes to (45, 61).
TEST_F(LiftOverlay, FloorNumbersFollowTheViewWithoutAVisibilityTest) {
    editor.viewX = 40;
    editor.viewY = 8;
    clearFrame(0);
    drawLiftOverlay();
    auto texts = screenTexts();
    EXPECT_EQ(texts[ScreenPoint(3 * 16 + 5 - 40, 2 * 16 + 5 - 8)], "2");
    EXPECT_EQ(texts[ScreenPoint(5 * 16 + 5 - 40, 4 * 16 + 5 - 8)], "4");
    // The unset position's number lies at (-35, -3): above and left of the picture, clipped away
    // with no visibility test needed.
    EXPECT_EQ(texts.count(ScreenPoint(0, 0)), 0u);
}

// Only the title, the count and these two lines appear: no values, positions or floor numbers are
// drawn for a lift without floors.
TEST_F(LiftOverlay, ALiftWithoutFloorsShowsOnlyItsNumberAndFloors) {
    liftEditor.currentLift = 9;
    liftEditor.liftValueRow = 0;
    clearFrame(0);
    drawLiftOverlay();
    std::map<ScreenPoint, std::string> expected = {{{220, 8}, "LIFT EDITOR"},
                                                   {{220, 180}, "LIFTS: 2"},
                                                   {{8, 30}, "LIFT NUM: 9"},
                                                   {{8, 40}, "FLOORS: 0"}};
    EXPECT_EQ(screenTexts(), expected);
}

class LiftEditor : public EditorProcessTest {};

// Calls editLifts directly, one key per call with the row set beforehand, without going through a
// script.
TEST_F(LiftEditor, ValuesFromADamagedFileStayWithinTheirRecord) {
    // More floors than positions, a negative first floor, values at the top of the range: the digits
    // place only within the ten positions, and the values never overflow.
    resetEditorAndHost();
    mission.lifts[0] = makeLift(12, INT32_MAX, INT32_MAX - 2, -3);
    layerEdit.cursorCellX = 4;
    layerEdit.cursorCellY = 5;
    const struct {
        int32_t row;
        ScanCode key;
    } presses[] = {{2, keyRight}, {3, keyRight}, {0, keyRight}, {0, key9}, {0, key6}};
    for (const auto& p : presses) {
        liftEditor.liftValueRow = p.row;
        editor.key = p.key;
        editLifts();
    }
    const Lift& lift = mission.lifts[0];
    EXPECT_EQ(lift.speed, INT32_MAX);
    EXPECT_EQ(lift.startDelay, INT32_MAX);
    EXPECT_EQ(lift.floorCount, 12) << "no more floors than the record has positions";
    EXPECT_EQ(lift.floorPositions[9].x, 4) << "floor 6 is position 9";
    EXPECT_EQ(lift.floorPositions[9].y, 5);
}

// A delay of 3 minus the step of 5 would give -2; the expected value is the lower limit 0.
TEST_F(LiftEditor, AStartDelayOffTheFiveStepStopsAtZero) {
    mission.lifts[0] = makeLift(1, 0, 3, 0);
    liftEditor.liftValueRow = 3;
    editor.key = keyLeft;
    editLifts();
    EXPECT_EQ(mission.lifts[0].startDelay, 0);
}

} // namespace
