// Undo and redo through the whole editor on the simulated host: in every mode an action, Ctrl+Z and
// Ctrl+Y, with the mission compared by what a save would write; what makes one step; what a load does
// to the history; its limits; the view after an undo; and the keys no mode may see.
#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "mission/mission_history.h"
#include "objects/location_index.h"
#include "objects/location_walk.h"
#include "objects/message_editor.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/script_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a save of the mission in memory would write, all files in one string.
std::string savedBytes() {
    MissionFileSet files;
    encodeMissionFiles(&files);
    return files.map + "\n--inf--\n" + (files.hasBlockInfo ? files.blockInfo : "(none)") + "\n--mis--\n" +
           files.mission;
}

// The mission and the history as they stood when a script step was about to be taken: after the
// last pass of the main loop that ran before the step's virtual millisecond. (A modal page runs frames
// of its own, so passes and frames are not counted alike.)
struct PassRecord {
    std::string bytes;
    int32_t undoSteps;
    int32_t selectedBlock;
    EditorMode mode;
};
struct Recorder {
    int32_t pass;
    std::map<int32_t, PassRecord> before; // by the frame of a step
    std::function<void()> everyPass;
};
Recorder recorder;

void recordPass() {
    recorder.pass++;
    std::string bytes;
    for (auto& [frame, record] : recorder.before) {
        if (msAtFrame(frame) <= simNow()) continue;
        if (bytes.empty()) bytes = savedBytes();
        record = {bytes, undoStepCount(), layerEdit.selectedBlock, editor.mode};
    }
    if (recorder.everyPass) recorder.everyPass();
}

void recordBefore(int32_t frame) {
    recorder.before[frame] = {};
}

const PassRecord& recordedBefore(int32_t frame) {
    return recorder.before.at(frame);
}

class UndoScenario : public EditorProcessTest {
  protected:
    void SetUp() override {
        EditorProcessTest::SetUp();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
        // FRESH has a block set and nothing else: every member starts empty and in known places.
        fs::copy_file(folder.file("missions/DEMO.blk"), folder.file("missions/FRESH.blk"));
        recorder = {};
        mainLoopHooks.afterPass = recordPass;
    }
    void TearDown() override {
        recorder = {};
        EditorProcessTest::TearDown();
    }
    static void load(ScriptBuilder& s, const char* name) {
        s.key(keyF11);
        s.typed(name);
        s.enter();
    }
};

struct ModeCase {
    const char* name;
    std::function<void(ScriptBuilder&)> setUp;  // what comes before the action (its own steps)
    std::function<void(ScriptBuilder&)> action; // one step as a designer sees it
};

std::string printCase(const testing::TestParamInfo<ModeCase>& info) {
    return info.param.name;
}

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

const ModeCase modeCases[] = {
    {"map_stroke", [](ScriptBuilder& s) { s.key(keyX, 3); },
     [](ScriptBuilder& s) {
         s.pointAt(2, 2);
         s.holdLeft();
         s.pointAt(3, 2);
         s.pointAt(4, 3);
         s.pointAt(5, 3);
         s.releaseLeft();
     }},
    {"map_fill",
     [](ScriptBuilder& s) {
         s.key(keyX, 4);
         s.pointAt(1, 1);
         s.rightClick();
         s.pointAt(6, 4);
         s.rightClick();
     },
     [](ScriptBuilder& s) { s.key(keyF); }},
    {"map_paste_on_layer_2",
     [](ScriptBuilder& s) {
         s.key(keyX, 2);
         s.pointAt(1, 1);
         s.leftClick();
         s.rightClick();
         s.pointAt(2, 2);
         s.rightClick();
         s.key(keyP);
         s.key(key2);
         s.pointAt(8, 5);
     },
     [](ScriptBuilder& s) { s.key(keyT); }},
    {"layer_options_page", [](ScriptBuilder& s) { s.key(keyX, 7); },
     [](ScriptBuilder& s) {
         s.keys({keyO, keyK, keyM, keyRight, keyDown, keyLeft, keyEnter});
     }},
    {"block_info_stroke",
     [](ScriptBuilder& s) {
         s.key(keyF2);
         s.key(keyX, 5);
     },
     [](ScriptBuilder& s) {
         s.pointAtPixel(8, 32);
         s.holdLeft();
         s.pointAtPixel(12, 36);
         s.pointAtPixel(16, 40);
         s.releaseLeft();
     }},
    {"block_info_paste",
     [](ScriptBuilder& s) {
         s.key(keyF2);
         s.key(keyX, 5);
         s.pointAtPixel(32, 32);
         s.leftClick();
         s.key(keyP);
         s.key(keyX);
     },
     [](ScriptBuilder& s) { s.key(keyT); }},
    {"exact_actor_placed", [](ScriptBuilder& s) { s.key(keyF3); },
     [](ScriptBuilder& s) {
         s.pointAt(5, 3);
         s.leftClick();
     }},
    {"exact_actor_turned",
     [](ScriptBuilder& s) {
         s.key(keyF3);
         s.pointAt(5, 3);
         s.leftClick();
     },
     [](ScriptBuilder& s) { s.key(keyW); }},
    {"random_location_added", [](ScriptBuilder& s) { s.key(keyF4); },
     [](ScriptBuilder& s) {
         s.pointAt(6, 4);
         s.leftClick();
     }},
    {"random_location_removed",
     [](ScriptBuilder& s) {
         s.key(keyF4);
         s.pointAt(6, 4);
         s.leftClick();
     },
     [](ScriptBuilder& s) { s.rightClick(); }},
    {"stairs_end_set",
     [](ScriptBuilder& s) {
         s.key(keyF5);
         s.pointAt(8, 5);
         s.leftClick();
     },
     [](ScriptBuilder& s) {
         s.pointAt(12, 5);
         s.rightClick();
     }},
    {"stairs_deleted",
     [](ScriptBuilder& s) {
         s.key(keyF5);
         s.pointAt(8, 5);
         s.leftClick();
         s.pointAt(12, 5);
         s.rightClick();
     },
     [](ScriptBuilder& s) { s.key(keyC); }},
    {"closet_dragged",
     [](ScriptBuilder& s) {
         s.key(keyF6);
         s.key(keyS);
     },
     [](ScriptBuilder& s) {
         s.pointAt(4, 4);
         s.holdLeft();
         s.pointAt(6, 5);
         s.pointAt(9, 7);
         s.releaseLeft();
     }},
    {"closet_named",
     [](ScriptBuilder& s) {
         s.key(keyF6);
         s.pointAt(4, 4);
         s.leftClick();
     },
     [](ScriptBuilder& s) {
         s.key(keyN);
         s.typed("lab rack");
         s.enter();
     }},
    {"closet_equipment",
     [](ScriptBuilder& s) {
         s.key(keyF6);
         s.pointAt(4, 4);
         s.leftClick();
     },
     [](ScriptBuilder& s) { s.key(key3); }},
    {"lift_floors",
     [](ScriptBuilder& s) {
         s.key(keyF7);
         s.key(keyX, 3);
     },
     [](ScriptBuilder& s) { s.key(keyRight); }},
    {"lift_floor_placed",
     [](ScriptBuilder& s) {
         s.key(keyF7);
         s.key(keyRight, 2);
         s.pointAt(7, 7);
     },
     [](ScriptBuilder& s) { s.key(key1); }},
    {"parameter",
     [](ScriptBuilder& s) {
         s.key(keyF8);
         s.key(keyDown, 5);
     },
     [](ScriptBuilder& s) { s.key(keyS); }},
    {"text_line", [](ScriptBuilder& s) { s.key(keyF9); },
     [](ScriptBuilder& s) {
         s.typed("hello agent");
         s.enter();
     }},
    {"text_line_ended_by_mode_change",
     [](ScriptBuilder& s) {
         s.key(keyF9);
         s.key(keyTab);
     },
     [](ScriptBuilder& s) {
         s.typed("well done");
         s.key(keyF1);
     }},
};

class EveryModeUndo : public UndoScenario, public testing::WithParamInterface<ModeCase> {};

TEST_P(EveryModeUndo, CtrlZGivesTheMissionBeforeTheActionAndCtrlYTheMissionAfterIt) {
    const ModeCase& c = GetParam();
    ScriptBuilder s;
    load(s, "FRESH");
    c.setUp(s);
    const int32_t actionFrame = s.frame;
    recordBefore(actionFrame);
    c.action(s);
    const int32_t undoFrame = s.frame;
    recordBefore(undoFrame);
    s.ctrlKey(keyZ);
    const int32_t redoFrame = s.frame;
    recordBefore(redoFrame);
    s.ctrlKey(keyY);
    // The random actor overlay counts what it draws from what it kept, made again when the slots are
    // written: an undone or redone location must count as a write.
    int32_t staleLocationCounts = 0;
    recorder.everyPass = [&] {
        if (editor.mode != randomActorEditorMode) return;
        LocationTally counted = {};
        walkRandomLocationsPlainly(mission.randomLocations, randomLocationCapacity, {0, 0, 0, 0}, &counted,
                                   nullptr, nullptr);
        if (std::memcmp(&counted, &randomLocationIndex.tally, sizeof counted) != 0) staleLocationCounts++;
    };
    ASSERT_EQ(runScript(s.steps), exitStatusOk);

    const PassRecord& before = recordedBefore(actionFrame);
    const PassRecord& after = recordedBefore(undoFrame);
    const PassRecord& undone = recordedBefore(redoFrame);
    ASSERT_NE(before.bytes, after.bytes) << "the action must change what a save writes";
    EXPECT_EQ(after.undoSteps, before.undoSteps + 1) << "the action is one step";
    EXPECT_EQ(undone.bytes, before.bytes) << "Ctrl+Z";
    EXPECT_EQ(savedBytes(), after.bytes) << "Ctrl+Y";
    EXPECT_EQ(undoStepCount(), after.undoSteps);
    EXPECT_EQ(redoStepCount(), 0);

    EXPECT_EQ(staleLocationCounts, 0) << "passes whose location counts missed an undo or a redo";
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryModeUndo, testing::ValuesIn(modeCases), printCase);

TEST_F(UndoScenario, StepsAreUndoneAndRedoneOneByOne) {
    // Three strokes of the map editor, each undone by its own Ctrl+Z and redone by its own Ctrl+Y or
    // Ctrl+Shift+Z; a Ctrl+Z beyond the first step and a Ctrl+Y beyond the last change nothing.
    ScriptBuilder s;
    load(s, "FRESH");
    s.key(keyX, 2);
    std::vector<int32_t> strokes; // the frame before each stroke, then after the last
    for (int32_t row = 1; row <= 4; row++) {
        strokes.push_back(s.frame);
        recordBefore(s.frame);
        if (row == 4) break;
        s.pointAt(2, row);
        s.holdLeft();
        s.pointAt(6, row);
        s.releaseLeft();
    }
    std::vector<int32_t> commands; // the frame after each command
    auto command = [&](int32_t key, bool shift) {
        s.ctrlKey(key, shift);
        commands.push_back(s.frame);
        recordBefore(s.frame);
    };
    for (int32_t i = 0; i < 4; i++) command(keyZ, false);
    command(keyY, false);
    command(keyZ, true);
    command(keyY, false);
    command(keyY, false);
    ASSERT_EQ(runScript(s.steps), exitStatusOk);

    auto at = [&](int32_t frame) { return recordedBefore(frame).bytes; };
    EXPECT_NE(at(strokes[0]), at(strokes[1]));
    EXPECT_NE(at(strokes[1]), at(strokes[2]));
    EXPECT_EQ(at(commands[0]), at(strokes[2]));
    EXPECT_EQ(at(commands[1]), at(strokes[1]));
    EXPECT_EQ(at(commands[2]), at(strokes[0]));
    EXPECT_EQ(at(commands[3]), at(strokes[0])) << "nothing left to undo";
    EXPECT_EQ(at(commands[4]), at(strokes[1])) << "Ctrl+Y";
    EXPECT_EQ(at(commands[5]), at(strokes[2])) << "Ctrl+Shift+Z";
    EXPECT_EQ(at(commands[6]), at(strokes[3]));
    EXPECT_EQ(at(commands[7]), at(strokes[3])) << "nothing left to redo";
}

TEST_F(UndoScenario, ANewStepDropsWhatCouldBeRedone) {
    ScriptBuilder s;
    load(s, "FRESH");
    s.key(keyF8);
    s.key(keyX); // start x 11
    s.ctrlKey(keyZ);
    s.key(keyS); // start x 20
    s.ctrlKey(keyY);
    ASSERT_EQ(runScript(s.steps), exitStatusOk);
    EXPECT_EQ(mission.parameters.startX, 20);
    EXPECT_EQ(undoStepCount(), 1);
    EXPECT_EQ(redoStepCount(), 0);
}

TEST_F(UndoScenario, ALoadClearsTheHistoryAndASaveKeepsIt) {
    ScriptBuilder s;
    load(s, "DEMO");
    s.key(keyF8);
    s.key(keyX);
    s.key(keyF12);
    s.enter(); // saved as DEMO
    const int32_t afterSave = s.frame;
    recordBefore(afterSave);
    s.ctrlKey(keyZ);
    const int32_t undone = s.frame;
    recordBefore(undone);
    s.key(keyS);
    s.key(keyF11);
    s.enter(); // the prompt offers DEMO
    const int32_t loaded = s.frame;
    recordBefore(loaded);
    s.ctrlKey(keyZ);
    s.ctrlKey(keyZ, true);
    ASSERT_EQ(runScript(s.steps), exitStatusOk);

    EXPECT_EQ(recordedBefore(afterSave).undoSteps, 1) << "the save keeps the step";
    EXPECT_EQ(recordedBefore(undone).undoSteps, 0) << "Ctrl+Z after the save undoes it";
    EXPECT_EQ(recordedBefore(loaded).undoSteps, 0);
    EXPECT_EQ(redoStepCount(), 0) << "the load cleared what could be redone";
    EXPECT_EQ(savedBytes(), recordedBefore(loaded).bytes) << "nothing before the load can be undone";
}

TEST_F(UndoScenario, AThousandAndOneStepsKeepTheLastThousand) {
    // The start x of the parameter page, raised 1001 times, one step each; 1001 undos bring it back
    // to 1 (the first step was dropped), not to 0.
    ScriptBuilder s;
    load(s, "FRESH");
    s.key(keyF8);
    s.key(keyDown, 6); // RANDOM ENEMIES, 0 to 2048
    const int32_t first = s.frame;
    s.key(keyX, historyStepLimit + 1);
    recordBefore(s.frame);
    const int32_t undos = s.frame;
    for (int32_t i = 0; i <= historyStepLimit; i++) s.ctrlKey(keyZ);
    ASSERT_EQ(runScript(s.steps), exitStatusOk);
    ASSERT_GT(undos, first);
    EXPECT_EQ(recordedBefore(undos).undoSteps, historyStepLimit);
    EXPECT_EQ(mission.parameters.levelValues.randomEnemies[0], 1);
    EXPECT_EQ(undoStepCount(), 0);
    EXPECT_EQ(redoStepCount(), historyStepLimit);
}

TEST_F(UndoScenario, CtrlZAndCtrlYNeverReachAModeAsZOrY) {
    // Z and Y change the selected block, the closet number, the parameter; with Ctrl they change
    // none of it, in any of these modes, whether there is anything to undo or not.
    ScriptBuilder s;
    load(s, "FRESH");
    s.key(keyX, 5);
    s.pointAt(3, 3);
    s.leftClick(); // block 5 painted
    const int32_t painted = s.frame;
    recordBefore(painted);
    for (int32_t mode : {keyF1, keyF2}) {
        s.key(mode);
        s.ctrlKey(keyZ);
        s.ctrlKey(keyY);
        s.ctrlKey(keyZ, true);
        s.ctrlKey(keyZ);
    }
    const int32_t checked = s.frame;
    recordBefore(checked);
    s.key(keyF6);
    s.ctrlKey(keyZ); // nothing left to undo
    s.ctrlKey(keyY); // the paint back
    s.key(keyF9);
    s.ctrlKey(keyZ);
    s.ctrlKey(keyY);
    s.key(keyF9); // the undo and the redo showed the map editor, whose cell they changed
    s.typed("a");
    s.key(keyF1);
    s.key(keyZ); // the plain key still steps the block
    ASSERT_EQ(runScript(s.steps), exitStatusOk);

    EXPECT_EQ(recordedBefore(painted).selectedBlock, 5);
    EXPECT_EQ(recordedBefore(checked).selectedBlock, 5);
    EXPECT_EQ(recordedBefore(checked).undoSteps, 0);
    EXPECT_EQ(layerEdit.selectedBlock, 4);
    EXPECT_EQ(mission.layers[0].cells[3 * 20 + 3], 5) << "the paint redone";
    EXPECT_STREQ(mission.texts.briefing, "A") << "no control character in the text";
}

TEST_F(UndoScenario, ACtrlZPressedInAPageIsNotCarriedOutOfIt) {
    // In the layer options page, the name prompt and a help page Ctrl+Z does nothing, and it is not
    // left waiting to undo the page's own step once the page is gone.
    ScriptBuilder s;
    load(s, "FRESH");
    s.key(keyO);
    s.key(keyK);
    s.ctrlKey(keyZ);
    s.key(keyEnter); // 30 x 13
    s.key(keyF12);
    s.ctrlKey(keyZ);
    s.steps.push_back(key(s.frame, keyEsc));
    s.steps.push_back(type(s.frame, 27));
    s.frame += 2;
    s.key(keyF10);
    s.ctrlKey(keyZ); // Ctrl closes the page
    ASSERT_EQ(runScript(s.steps, 4), exitStatusOk);
    EXPECT_EQ(mission.layers[0].header.xSize, 30);
    EXPECT_EQ(undoStepCount(), 1);
}

TEST_F(UndoScenario, UndoBringsTheChangeIntoView) {
    // A cell painted at the top left; the view scrolled to the far corner of a large layer; Ctrl+Z
    // moves the view back to the cell. An actor placed far off is brought back the same way.
    ScriptBuilder s;
    load(s, "FRESH");
    s.keys({keyO, keyK, keyK, keyK, keyK, keyM, keyM, keyM, keyM, keyEnter}); // 60 x 53
    s.key(keyX, 2);
    s.pointAt(2, 2);
    s.leftClick();
    s.key(keyRight, 30);
    s.key(keyDown, 30);
    s.ctrlKey(keyZ);
    ASSERT_EQ(runScript(s.steps, 3), exitStatusOk);
    ASSERT_EQ(mission.layers[0].header.xSize, 60);
    EXPECT_EQ(mission.layers[0].cells[2 * 60 + 2], 0) << "undone";
    int32_t x, y;
    cellScreenPosition(2, 2, &x, &y);
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 320);
    EXPECT_GE(y, 0);
    EXPECT_LT(y, 200);
}

// Ctrl+Z and Ctrl+Y pressed in another mode show the mode whose data they changed: an undo out of
// sight would look as if nothing happened.
TEST_F(UndoScenario, UndoAndRedoShowTheModeWhoseDataChanged) {
    struct Case {
        const char* what;
        std::function<void(ScriptBuilder&)> action;
        int32_t away; // the mode key pressed before Ctrl+Z and again before Ctrl+Y
        EditorMode shown;
    } cases[] = {
        {"a cell painted, from the parameter page",
         [](ScriptBuilder& s) {
             s.key(keyX, 2);
             s.pointAt(2, 2);
             s.leftClick();
         },
         keyF8, mapEditorMode},
        {"an actor placed, from the map editor",
         [](ScriptBuilder& s) {
             s.key(keyF3);
             s.pointAt(5, 3);
             s.leftClick();
         },
         keyF1, exactActorEditorMode},
        {"a parameter, from the message editor",
         [](ScriptBuilder& s) {
             s.key(keyF8);
             s.key(keyS);
         },
         keyF9, parameterEditorMode},
        {"a lift, from the stairs editor",
         [](ScriptBuilder& s) {
             s.key(keyF7);
             s.key(keyRight); // one floor more
         },
         keyF5, liftEditorMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetEditorAndHost();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
        recorder = {};
        mainLoopHooks.afterPass = recordPass;
        ScriptBuilder s;
        load(s, "FRESH");
        c.action(s);
        s.key(c.away);
        s.ctrlKey(keyZ);
        const int32_t afterUndo = s.frame;
        recordBefore(afterUndo);
        s.key(c.away);
        s.ctrlKey(keyY);
        ASSERT_EQ(runScript(s.steps), exitStatusOk);
        EXPECT_EQ(recordedBefore(afterUndo).mode, c.shown) << "after Ctrl+Z";
        EXPECT_EQ(editor.mode, c.shown) << "after Ctrl+Y";
        EXPECT_EQ(redoStepCount(), 0) << "both acted";
    }
}

// A text line undone from another mode, or from the other text's page, is shown on its own page and row.
TEST_F(UndoScenario, UndoOfATextLineShowsItsPageAndRow) {
    ScriptBuilder s;
    load(s, "FRESH");
    s.key(keyF9);
    s.key(keyDown, 2);
    s.typed("briefed");
    s.enter();     // row 2 of the briefing
    s.key(keyTab); // the victory text, row 0
    s.key(keyF1);
    s.ctrlKey(keyZ);
    ASSERT_EQ(runScript(s.steps), exitStatusOk);
    EXPECT_EQ(editor.mode, messageEditorMode);
    EXPECT_EQ(messageEditor.showVictoryText, 0);
    EXPECT_EQ(messageEditor.textRow, 2);
    EXPECT_EQ(mission.texts.briefing[2 * lineSlotBytes], 0) << "undone";
}

TEST_F(UndoScenario, UndoLeavesTheViewWhereTheChangeIsInView) {
    ScriptBuilder s;
    load(s, "FRESH");
    s.keys({keyO, keyK, keyK, keyM, keyM, keyEnter}); // 40 x 33
    s.key(keyX, 2);
    s.key(keyRight, 3);
    s.key(keyDown, 2);
    s.pointAt(4, 4);
    s.leftClick();
    s.ctrlKey(keyZ);
    ASSERT_EQ(runScript(s.steps, 3), exitStatusOk);
    EXPECT_EQ(editor.viewX, 96);
    EXPECT_EQ(editor.viewY, 64);
}

TEST_F(UndoScenario, AHistoryOfWholeLayerFillsStaysWithin64MiB) {
    // Both editable layers 520 x 520, the whole of layer 1 marked; each F fills it with block 2 or 1 in
    // turn, changing all 270400 cells: 150 such steps do not fit in 64 MiB, so the oldest go, and the
    // newest can still be undone one by one.
    constexpr int32_t fills = 150;
    ScriptBuilder s;
    load(s, "FRESH");
    const int32_t loaded = s.frame;
    s.key(keyX);
    for (int32_t i = 0; i < fills; i++) s.keys({i % 2 == 0 ? keyX : keyZ, keyF});
    s.ctrlKey(keyZ);
    s.ctrlKey(keyZ);
    // The layers and the mark are set by hand once FRESH is loaded: a mark over 520 x 520 cells would
    // take the pointer all over the map.
    size_t mostBytes = 0;
    bool prepared = false;
    recorder.everyPass = [&] {
        mostBytes = std::max(mostBytes, historyBytes());
        if (prepared || simNow() < msAtFrame(loaded - 1)) return;
        prepared = true;
        for (int32_t layer = 0; layer < 2; layer++) {
            mission.layers[layer].header.xSize = layerSide;
            mission.layers[layer].header.ySize = layerSide;
        }
        mapSelection = {markArea, 0, 0, layerSide - 1, layerSide - 1, 0, 0, false};
    };
    ASSERT_EQ(runScript(s.steps), exitStatusOk);
    ASSERT_TRUE(prepared);

    EXPECT_LE(mostBytes, historyByteLimit);
    EXPECT_LE(historyBytes(), historyByteLimit);
    const size_t fillBytes = size_t(layerCapacity) * 2;
    EXPECT_LT(undoStepCount() + redoStepCount(), fills) << "the oldest fills went";
    EXPECT_GT((size_t(undoStepCount() + redoStepCount()) + 2) * fillBytes, historyByteLimit)
        << "and no more of them than the limit asks";
    EXPECT_EQ(redoStepCount(), 2);
    // Two fills undone: layer 1 holds the block of the third fill from the end (fill 147, block 1).
    EXPECT_EQ(mission.layers[0].cells[0], 1);
    EXPECT_EQ(mission.layers[0].cells[layerCapacity - 1], 1);
    EXPECT_EQ(mission.layers[0].cells[layerCapacity / 2], 1);
}

} // namespace
