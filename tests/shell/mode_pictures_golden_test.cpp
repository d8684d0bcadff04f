// What the designer sees in every mode, as golden pictures (tests/support/golden_picture.h): the whole
// editor on our own game data loads the demo mission with F11, a short script of keys and the mouse
// sets a scene up, and the picture of the last pass is taken from the frame buffer (the layer options
// page, which runs frames of its own, as it was presented).
//
// Blinking items and turning pictures are taken at a fixed phase, which each scene states and checks;
// the closet's flickering equipment follows the random bits, which the process reset puts back to
// their fixed seed.
#include "editor/editor_state.h"
#include "layers/layer_geometry.h"
#include "layers/layer_options_page.h"
#include "layers/map_selection.h"
#include "mission/actor_types.h"
#include "mission/mission.h"
#include "objects/closet_editor.h"
#include "objects/exact_actor_editor.h"
#include "objects/lift_editor.h"
#include "objects/message_editor.h"
#include "objects/parameter_editor.h"
#include "objects/random_location_editor.h"
#include "objects/stairs_editor.h"
#include "platform/host_sim_display.h"
#include "platform/palette.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/golden_picture.h"
#include "tests/support/script_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The demo loads with its view at the bottom right corner of its 37 x 26 cells, (272, 208), where the
// titles stand on the kitchen's white tiles. The scenes of modes 0 to 3 first move it 128 pixels left,
// so that their texts stand on the open-plan office's dark carpet.
constexpr int32_t demoViewColumn = 17;
constexpr int32_t shiftedViewColumn = 9;
constexpr int32_t demoViewRow = 13;

// The four presses of the left arrow that shift the view, from pass `frame` on.
std::vector<ScriptStep> shiftView(int32_t frame) {
    return keys(frame, {keyLeft, keyLeft, keyLeft, keyLeft});
}

// The pointer onto the centre of map cell (x, y), the view's left column being viewColumn.
ScriptStep pointAtCell(int32_t frame, int32_t x, int32_t y, int32_t viewColumn) {
    return pointAt(frame, x - viewColumn, y - demoViewRow);
}

// F11, "DEMO", Enter: the demo is in and drawn from pass 12 on; scenes start at pass 16.
std::vector<ScriptStep> loadDemo() {
    return joined({{key(2, keyF11)}, typed(4, "DEMO"), {type(12, '\r')}});
}

struct ModeScene {
    const char* name;              // the golden picture's
    std::vector<ScriptStep> steps; // after loadDemo
    int32_t passesAfter;           // passes drawn after the last step
    bool modalPage;                // the picture is the last one presented before the quit
    std::function<void()> atPhase; // checks the state the picture was drawn in
};

std::vector<ModeScene> scenes() {
    return {
        // Block 51 (a desk with a computer) selected, an area of 6 x 3 cells marked over two desks of
        // the open-plan office, the pointer on the carpet below it.
        {"mode0_map_editor",
         joined({shiftView(16),
                 keys(24, {keyS, keyS, keyS, keyS, keyS, keyX}),
                 {pointAtCell(36, 11, 16, shiftedViewColumn), rightClick(38),
                  pointAtCell(40, 16, 18, shiftedViewColumn), rightClick(42),
                  pointAtCell(44, 18, 20, shiftedViewColumn)}}),
         1, false,
         [] {
             EXPECT_EQ(editor.viewX, shiftedViewColumn * 16);
             EXPECT_EQ(layerEdit.selectedBlock, 51);
             EXPECT_EQ(mapSelection.markState, markArea);
         }},
        // The page opened on layer 1, its row cursor moved to the X divisor.
        {"mode0_layer_options",
         {key(16, keyO), key(18, keyDown), key(20, keyDown)},
         3,
         true,
         [] { EXPECT_EQ(layerOptions.optionRow, 2); }},
        // Block 45, the glass door across a wall: wall jambs, a glass leaf, obstacles everywhere.
        {"mode1_block_info_editor",
         joined({shiftView(16),
                 {key(24, keyF2)},
                 keys(26, {keyS, keyS, keyS, keyS, keyX, keyX, keyX, keyX, keyX})}),
         1, false,
         [] {
             EXPECT_EQ(layerEdit.selectedBlock, 45);
             ASSERT_NE(mission.blockInfo, nullptr);
             EXPECT_NE(mission.blockInfo[45].quarter[5], 0);
         }},
        // The demo's actors in the open-plan office; a member of staff hovered and its type taken with
        // G, so its details, name and preview show.
        {"mode2_exact_actor_editor",
         joined({shiftView(16), {key(24, keyF3), pointAtCell(26, 13, 19, shiftedViewColumn), key(28, keyG)}}),
         1, false,
         [] {
             EXPECT_EQ(exactActorEditor.selectedActorType, 22);
             EXPECT_NE(exactActorEditor.hoveredActor, -1);
         }},
        // The random locations with an enemy location hovered and its type taken with G. Phase: 32
        // passes in the mode, so the shared direction has turned a quarter (256), direction index 2.
        {"mode3_random_actor_editor",
         joined({shiftView(16), {key(24, keyF4), pointAtCell(26, 25, 15, shiftedViewColumn), key(28, keyG)}}),
         27, false,
         [] {
             EXPECT_EQ(randomLocationEditor.locationSpin, 256);
             EXPECT_EQ(actorDirectionIndex(randomLocationEditor.locationSpin), 2);
             EXPECT_EQ(randomLocationEditor.selectedLocationType, 23);
             EXPECT_NE(randomLocationEditor.hoveredLocation, -1);
         }},
        // The lobby's stairs selected with a left click on their start, the pointer moved off them:
        // both markers, the details of the selected stairs and the call for an end point.
        {"mode4_stairs_editor",
         {key(16, keyF5), pointAtCell(18, 31, 22, demoViewColumn), leftClick(20),
          pointAtCell(24, 27, 18, demoViewColumn)},
         1,
         false,
         [] {
             EXPECT_EQ(stairsEditor.selectedStairs, 1);
             EXPECT_EQ(stairsEditor.hoveredStairs, -1);
         }},
        // Closet 0, the server room's rack with equipment of every value, brought into view with G
        // and drawn with the view clamped again. The flickering frames follow the reset's random bits.
        {"mode5_closet_editor",
         {key(16, keyF6), key(18, keyG)},
         3,
         false,
         [] {
             EXPECT_EQ(closetEditor.currentCloset, 0);
             EXPECT_FALSE(closetEditor.closetNameEditing);
             EXPECT_EQ(editor.viewY, 0) << "the view brought to the rack in the top right corner";
         }},
        // Lift 0 with its two floors, the second one's number on the map, the row marker on SPEED.
        {"mode6_lift_editor",
         {key(16, keyF7), key(18, keyDown), key(20, keyDown)},
         1,
         false,
         [] {
             EXPECT_EQ(liftEditor.currentLift, 0);
             EXPECT_EQ(liftEditor.liftValueRow, 2);
         }},
        // The parameter page with the medium level's bombs selected, the pointer in the gap between
        // labels and values. Phase: 40 passes in the mode, bit 4 of the counter clear, so the selected
        // value is the one left out.
        {"mode7_parameter_editor",
         joined({{key(16, keyF8)},
                 keys(18, {keyDown, keyDown, keyDown, keyDown, keyDown, keyRight, keyRight}),
                 {pointAt(32, 8, 6)}}),
         23, false,
         [] {
             EXPECT_EQ(parameterEditor.parameterRow, 5);
             EXPECT_EQ(parameterEditor.parameterColumn, 2);
             EXPECT_EQ(parameterEditor.parameterBlink, 40u);
             EXPECT_EQ(parameterEditor.parameterBlink & 16, 0u);
         }},
        // The briefing with a line typed into its empty third line. Phase: 56 passes in the mode, bit 4
        // of the counter set, so the text cursor shows after the typed line.
        {"mode8_message_editor",
         joined({{key(16, keyF9), key(18, keyDown), key(20, keyDown)},
                 typed(22, "NO ALARMS."),
                 {pointAt(42, 15, 7)}}),
         29, false,
         [] {
             EXPECT_EQ(messageEditor.textRow, 2);
             EXPECT_EQ(messageEditor.textBlink, 56u);
             EXPECT_NE(messageEditor.textBlink & 16, 0u);
             EXPECT_STREQ(mission.texts.briefing + 2 * lineSlotBytes, "NO ALARMS.");
         }},
    };
}

// The last picture presented before pass `frame` waited for its tick, as palette indices. The kit's
// palette gives some entries one colour (0 and 1, the flickering background, are both black), so a
// colour reads as the lowest entry that shows it: the picture as the screen shows it.
IndexPicture presentedBefore(int32_t frame) {
    const SimPicture* shown = nullptr;
    for (const SimPicture& picture : simPictures())
        if (picture.atMs < msAtFrame(frame)) shown = &picture;
    if (!shown) {
        ADD_FAILURE() << "no picture presented before pass " << frame;
        return {};
    }
    std::map<uint32_t, uint8_t> entryOf;
    for (int i = 255; i >= 0; i--) {
        const uint8_t* e = palette.screenPalette[i];
        entryOf[uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2]] = uint8_t(i);
    }
    const int32_t scale = shown->width / 320;
    IndexPicture indices(320 * 200);
    for (int32_t y = 0; y < 200; y++)
        for (int32_t x = 0; x < 320; x++) {
            auto found = entryOf.find(shown->at(x * scale, y * scale));
            if (found == entryOf.end()) {
                ADD_FAILURE() << "the colour presented at (" << x << ", " << y << ") is in no palette entry";
                return {};
            }
            indices[size_t(y) * 320 + size_t(x)] = found->second;
        }
    return indices;
}

// A scene by its name in the test's messages.
void PrintTo(const ModeScene& scene, std::ostream* out) {
    *out << scene.name;
}

class ModePictures : public EditorProcessTest, public testing::WithParamInterface<ModeScene> {
  protected:
    // Unscaled, the fastest way to present.
    void SetUp() override {
        EditorProcessTest::SetUp();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    }
};

TEST_P(ModePictures, MatchTheGoldenPicture) {
    const ModeScene& scene = GetParam();
    std::vector<ScriptStep> steps = joined({loadDemo(), scene.steps});
    ASSERT_EQ(runScript(steps, scene.passesAfter), exitStatusOk);
    ASSERT_STREQ(mission.missionName, "DEMO");
    scene.atPhase();

    if (scene.modalPage) {
        int32_t last = 0;
        for (const ScriptStep& step : steps) last = std::max(last, step.frame);
        IndexPicture picture = presentedBefore(last + 1 + scene.passesAfter);
        if (!picture.empty()) expectGoldenPicture(scene.name, picture);
    } else {
        expectGoldenPicture(scene.name, framePicture());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ModePictures, testing::ValuesIn(scenes()),
                         [](const testing::TestParamInfo<ModeScene>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
