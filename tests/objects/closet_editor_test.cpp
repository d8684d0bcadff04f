// The network closet editor: choosing, placing, dragging and removing closets, their keys, the name
// entry, run through the whole editor; the overlay and the flickering equipment read back directly.
#include "objects/closet_editor.h"

#include "editor/editor_state.h"
#include "mission/mission.h"
#include "objects/random_bits.h"
#include "render/primitives.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/screen_reading.h"
#include "tests/support/script_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every field becomes text, so a mismatch shows as a readable difference. The name is read up to
// closetNameBytes, so a name without its end byte is still shown.
std::string describeCloset(const NetworkCloset& c) {
    std::string text = std::to_string(c.x) + "," + std::to_string(c.y) + " anim " +
                       std::to_string(c.animated) + " name '" +
                       std::string(c.name, strnlen(c.name, closetNameBytes)) + "' equipment";
    for (int32_t value : c.equipment) text += " " + std::to_string(value);
    // Bytes after the name's end must stay zero, or a longer name would show them.
    for (size_t i = strnlen(c.name, closetNameBytes); i < size_t(closetNameBytes); i++)
        if (c.name[i] != 0) text += " (byte " + std::to_string(i) + " not zero)";
    return text;
}

using ClosetSlots = std::vector<std::pair<int32_t, NetworkCloset>>; // slot, record

// The listed slots as given, every other slot all zeros.
void expectClosets(const ClosetSlots& expected) {
    // All closetCapacity slots are compared, so a stray write to an unlisted slot fails as well;
    // if a slot is listed twice, the last entry wins.
    for (int32_t i = 0; i < closetCapacity; i++) {
        NetworkCloset want = {};
        for (const auto& [slot, closet] : expected)
            if (slot == i) want = closet;
        EXPECT_EQ(describeCloset(mission.closets[i]), describeCloset(want)) << "slot " << i;
    }
}

// The count is rebuilt from closetInUse, so the overlay's count is checked against the slots
// rather than against a kept total.
void expectCountAndNumberShown() {
    int32_t placed = 0;
    for (const NetworkCloset& c : mission.closets) placed += closetInUse(c);
    EXPECT_EQ(textAt(220, 180), "CLOSETS: " + std::to_string(placed));
    EXPECT_EQ(textAt(8, 80), "CLOSET NUM: " + std::to_string(closetEditor.currentCloset));
}

// Three distinct cells, none in column 0 or row 0, so a closet put on any of them counts as
// placed.
constexpr int32_t ax = 3, ay = 2, bx = 5, by = 4, cx = 12, cy = 8;
const NetworkCloset rack = {ax, ay, 1, "RACK", {1, 2, 3, 4, 5, 0, 1, 2, 3}};
// The same record as rack except x 0, which is what leaves it unplaced in these tests.
const NetworkCloset unplacedRack = {0, ay, 1, "RACK", {1, 2, 3, 4, 5, 0, 1, 2, 3}};

// Each helper changes a copy, so calls nest to build an expected record from rack without touching
// it.
NetworkCloset at(NetworkCloset closet, int32_t x, int32_t y) {
    closet.x = x;
    closet.y = y;
    return closet;
}
NetworkCloset named(NetworkCloset closet, const char* name) {
    // The whole name is zeroed first, so the expected bytes after the end are zero, as
    // describeCloset requires of the stored ones.
    std::memset(closet.name, 0, sizeof closet.name);
    std::memcpy(closet.name, name, std::strlen(name));
    return closet;
}
NetworkCloset withEquipment(NetworkCloset closet, int32_t slot, int32_t value) {
    // Slots are numbered from 1, like the number keys: slot 3 is equipment[2].
    closet.equipment[slot - 1] = value;
    return closet;
}
NetworkCloset animated(NetworkCloset closet, int32_t value) {
    closet.animated = value;
    return closet;
}

struct ClosetCase {
    const char* name;
    int32_t current;
    ClosetSlots before;
    std::vector<ScriptStep> script; // after F6 in pass 2
    int32_t currentAfter;
    ClosetSlots after;
    // Whether the name entry is still on when the script ends.
    bool editingAfter;
};

// clang-format off
const ClosetCase closetCases[] = {
    // Choosing a closet.
    {"Z with closet 0 stays at 0", 0, {}, {key(4, keyZ)}, 0, {}, false},
    {"S with closet 60 goes to 63", 60, {}, {key(4, keyS)}, 63, {}, false},
    {"A with closet 5 goes to 0", 5, {}, {key(4, keyA)}, 0, {}, false},
    {"X with closet 63 stays at 63", 63, {}, {key(4, keyX)}, 63, {}, false},
    {"X, S and Z and A step by one and ten", 20, {}, keys(4, {keyX, keyS, keyZ, keyZ, keyA}), 19, {}, false},
    // Placing, moving and removing.
    {"the left button puts the current closet on the cursor cell", 5, {},
     {pointAt(4, ax, ay), leftClick(5)}, 5, {{5, {ax, ay, 0, "", {}}}}, false},
    {"dragging with the left button moves the current closet along", 5, {{5, rack}},
     {pointAt(4, bx, by), holdLeft(5), pointAt(7, 6, 5), pointAt(9, cx, cy), releaseLeft(10),
      pointAt(12, 14, 9)},
     5, {{5, at(rack, cx, cy)}}, false},
    {"the left button puts an unplaced closet back, keeping its values", 5, {{5, unplacedRack}},
     {pointAt(4, cx, cy), leftClick(5)}, 5, {{5, at(rack, cx, cy)}}, false},
    {"column 0 and row 0 are refused: the closet stays on its cell", 5, {{5, rack}},
     {pointAt(4, 0, by), leftClick(5), pointAt(8, bx, 0), leftClick(9)}, 5, {{5, rack}}, false},
    {"a right click on its cell removes the closet with all its values", 5, {{5, rack}},
     {pointAt(4, ax, ay), rightClick(5)}, 5, {}, false},
    {"a right click on another closet's cell removes nothing", 5, {{5, rack}, {6, at(rack, bx, by)}},
     {pointAt(4, bx, by), rightClick(5)}, 5, {{5, rack}, {6, at(rack, bx, by)}}, false},
    // The keys of a placed closet.
    {"F toggles the animation", 5, {{5, animated(rack, 0)}}, {key(4, keyF)}, 5, {{5, rack}}, false},
    {"F twice gives the animation back", 5, {{5, rack}}, keys(4, {keyF, keyF}), 5, {{5, rack}}, false},
    {"key 3 steps equipment slot 3 only", 5, {{5, rack}}, {key(4, key3)}, 5,
     {{5, withEquipment(rack, 3, 4)}}, false},
    {"key 3 six times returns slot 3 to its first value", 5, {{5, rack}},
     keys(4, {key3, key3, key3, key3, key3, key3}), 5, {{5, rack}}, false},
    {"key 5 on value 5 gives 0, key 9 on 3 gives 4, key 1 on 1 gives 2", 5, {{5, rack}},
     keys(4, {key5, key9, key1}), 5,
     {{5, withEquipment(withEquipment(withEquipment(rack, 5, 0), 9, 4), 1, 2)}}, false},
    {"keys 1 to 9, F, G and N do nothing for an unplaced closet", 5, {{5, unplacedRack}},
     keys(4, {key1, key2, key3, key4, key5, key6, key7, key8, key9, keyF, keyG, keyN}), 5,
     {{5, unplacedRack}}, false},
    {"the keys of a closet removed in the same pass do nothing", 5, {{5, rack}},
     {pointAt(4, ax, ay), rightClick(6), key(6, keyN)}, 5, {}, false},
    // The name.
    {"N starts the name; letters become capitals, digits and the minus sign stay", 5, {{5, named(rack, "")}},
     joined({{key(4, keyN)}, typed(6, "a-5z")}), 5, {{5, named(rack, "A-5Z")}}, true},
    {"the grave accent, the braces, the bar, the tilde and control characters are refused", 5,
     {{5, named(rack, "")}}, joined({{key(4, keyN)}, typed(6, "`{|}~\x01\x1f\x7f")}), 5,
     {{5, named(rack, "")}}, true},
    {"the space and the characters up to the underscore are taken", 5, {{5, named(rack, "")}},
     joined({{key(4, keyN)}, typed(6, " !@[_")}), 5, {{5, named(rack, " !@[_")}}, true},
    {"a sixteenth character is refused", 5, {{5, named(rack, "")}},
     joined({{key(4, keyN)}, typed(6, "ABCDEFGHIJKLMNOP")}), 5, {{5, named(rack, "ABCDEFGHIJKLMNO")}}, true},
    {"Backspace takes the last character; on an empty name it does nothing", 5, {{5, named(rack, "AB")}},
     joined({{key(4, keyN)}, typed(6, "\b\bC\b\b\bD")}), 5, {{5, named(rack, "D")}}, true},
    {"Enter ends the name, and the keys act again", 5, {{5, named(rack, "")}},
     joined({{key(4, keyN)}, typed(6, "X\r"), {key(12, keyZ)}}), 4, {{5, named(rack, "X")}}, false},
    {"while the name is typed Z, F and the digits only type and the left button does not move the closet",
     5, {{5, named(rack, "")}},
     joined({{key(4, keyN)}, keys(6, {keyZ, keyF, key1}),
             {pointAt(12, cx, cy), leftClick(13), rightClick(16)}}),
     5, {{5, named(rack, "ZF1")}}, true},
    {"F6 ends the name entry; what is typed after it is not stored", 5, {{5, named(rack, "")}},
     joined({{key(4, keyN)}, typed(6, "A"), {key(8, keyF6)}, typed(10, "B")}), 5,
     {{5, named(rack, "A")}}, false},
    {"another mode leaves the name entry on, but types nothing into it", 5, {{5, named(rack, "")}},
     joined({{key(4, keyN)}, {key(6, keyF5)}, typed(8, "B"), {key(10, keyF6 + 1)}, typed(12, "C")}), 5,
     {{5, named(rack, "")}}, true},
};
// clang-format on

class ClosetEditorScenario : public ReadableScenario {};

// Each case starts from a fresh editor; F6 in pass 2 enters the closet mode before the case's own
// steps. In the stepping case 20 goes to 21 with X, 31 with S, 30 and 29 with the two Zs and 19
// with A. The count and number on screen are checked only while the mode is still on, since the
// case that switches with F5 leaves it.
TEST_F(ClosetEditorScenario, KeysButtonsAndTyping) {
    for (const ClosetCase& c : closetCases) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        closetEditor.currentCloset = c.current;
        for (const auto& [slot, closet] : c.before) mission.closets[slot] = closet;
        ASSERT_EQ(runScript(joined({{key(2, keyF6)}, c.script})), exitStatusOk);
        EXPECT_EQ(closetEditor.currentCloset, c.currentAfter);
        expectClosets(c.after);
        EXPECT_EQ(closetEditor.closetNameEditing, c.editingAfter);
        if (editor.mode == closetEditorMode) expectCountAndNumberShown();
    }
}

// passesAfter is how many further passes run after G. With none, the view is read in G's own pass:
// 12 * 16 - 160 = 32 and 8 * 16 - 100 = 28. One more pass clamps it to 0, 0. A closet in row 0 is
// unplaced and leaves the view where it was.
TEST_F(ClosetEditorScenario, GMovesTheViewToThePlacedClosetForItsOwnPass) {
    const struct {
        const char* name;
        NetworkCloset closet;
        int32_t passesAfter, viewX, viewY;
    } cases[] = {
        {"the closet cell's corner at the screen centre", at(rack, cx, cy), 0, cx * 16 - 160, cy * 16 - 100},
        {"clamped in the next pass", at(rack, cx, cy), 1, 0, 0},
        {"an unplaced closet does not move the view", at(rack, cx, 0), 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetEditorAndHost();
        mission.closets[0] = c.closet;
        ASSERT_EQ(runScript({key(2, keyF6), key(5, keyG)}, c.passesAfter), exitStatusOk);
        EXPECT_EQ(editor.viewX, c.viewX);
        EXPECT_EQ(editor.viewY, c.viewY);
    }
}

class ClosetOverlay : public ReadableScreenTest {
  protected:
    // Slot 5 is current and placed at (3, 2), slot 9 is placed, and slot 10 sits in column 0, so
    // the expected count is 2.
    void SetUp() override {
        ReadableScreenTest::SetUp();
        closetEditor.currentCloset = 5;
        mission.closets[5] = named(rack, "RACK 7");
        mission.closets[9] = at(rack, cx, cy);
        mission.closets[10] = at(rack, 0, cy); // not placed: not counted
    }

    // The frame is cleared first, so the texts read back are only those the overlay draws.
    std::map<ScreenPoint, std::string> drawnTexts() {
        clearFrame(0);
        drawClosetOverlay();
        return screenTexts();
    }
};

// An animation value of 1 reads YES and 0 reads NO; any other value is printed as a number. A name
// filling all 16 bytes with no end is shown in full, though typing stops at 15 characters.
TEST_F(ClosetOverlay, ThePlacedClosetsValuesAtTheirPlaces) {
    std::map<ScreenPoint, std::string> expected = {
        {{220, 8}, "CLOSET EDITOR"}, {{220, 180}, "CLOSETS: 2"}, {{8, 80}, "CLOSET NUM: 5"},
        {{8, 90}, "X: 3"},           {{8, 100}, "Y: 2"},         {{8, 110}, "ANIM: YES"},
        {{8, 120}, "NAME: RACK 7"},
    };
    EXPECT_EQ(drawnTexts(), expected);

    mission.closets[5].animated = 0;
    EXPECT_EQ(drawnTexts()[ScreenPoint(8, 110)], "ANIM: NO");
    mission.closets[5].animated = 7; // only a damaged file holds this: shown as it is
    EXPECT_EQ(drawnTexts()[ScreenPoint(8, 110)], "ANIM: 7");
    std::memset(mission.closets[5].name, 'Q', closetNameBytes); // a damaged name without its end
    EXPECT_EQ(drawnTexts()[ScreenPoint(8, 120)], "NAME: QQQQQQQQQQQQQQQQ");
}

// With the current closet unplaced, only the title, the count and the number are drawn: no marker
// and no equipment pictures.
TEST_F(ClosetOverlay, AnUnplacedClosetShowsOnlyItsNumberAndTheCount) {
    closetEditor.currentCloset = 10;
    std::map<ScreenPoint, std::string> expected = {
        {{220, 8}, "CLOSET EDITOR"}, {{220, 180}, "CLOSETS: 2"}, {{8, 80}, "CLOSET NUM: 10"}};
    EXPECT_EQ(drawnTexts(), expected);
    EXPECT_TRUE(picturesShown(editorBank).empty());
    EXPECT_TRUE(picturesShown(closetBank).empty());
}

// The cases fit a name drawn while the counter's 16 bit is set: hidden for 0 to 15 and for 32,
// shown for 16 to 31 and for 48.
TEST_F(ClosetOverlay, TheNameBlinksWhileItIsTyped) {
    closetEditor.closetNameEditing = true;
    const struct {
        int32_t blink;
        bool shown;
    } cases[] = {{0, false}, {15, false}, {16, true}, {31, true}, {32, false}, {48, true}};
    for (const auto& c : cases) {
        closetEditor.closetNameBlink = c.blink;
        EXPECT_EQ(drawnTexts().count({8, 120}), c.shown ? 1u : 0u) << c.blink;
    }
}

TEST_F(ClosetOverlay, MarkerAtTheCellCornerAndTheSideView) {
    editor.viewX = 16;
    editor.viewY = 4;
    mission.closets[5].equipment[2] = 0; // slot 3 empty
    clearFrame(0);
    drawClosetOverlay();
    // The marker is the cell's pixel corner less the view: 3 * 16 - 16 = 32 and 2 * 16 - 4 = 28,
    // picture 23 of the editor bank.
    std::map<ScreenPoint, int32_t> marker = {{{ax * 16 - 16, ay * 16 - 4}, 23}};
    EXPECT_EQ(picturesShown(editorBank), marker);

    // Slot k at y 43 + 10 k: the side view, then values 1, 2, (empty), 4, 5, 0, 1, 2, 3.
    std::map<ScreenPoint, int32_t> shown = picturesShown(closetBank);
    // Index 0 is the side view; index k is equipment slot k. Value 0 draws nothing, 1 draws frame
    // 3, 5 draws frame 10, and 2 to 4 draw either frame 2v or 2v + 1, so 3 gives 6 or 7.
    const std::set<int32_t> frames[] = {{2}, {3}, {4, 5}, {}, {8, 9}, {10}, {}, {3}, {4, 5}, {6, 7}};
    ASSERT_EQ(shown.count({223, 48}), 1u);
    EXPECT_EQ(shown[ScreenPoint(223, 48)], 2);
    // The count starts at 1 for the side view; the size check then proves empty slots draw
    // nothing.
    size_t drawn = 1;
    for (int32_t k = 1; k <= 9; k++) {
        if (frames[k].empty()) continue;
        drawn++;
        ASSERT_EQ(shown.count({223, 43 + 10 * k}), 1u) << k;
        EXPECT_TRUE(frames[k].count(shown[{223, 43 + 10 * k}])) << k;
    }
    EXPECT_EQ(shown.size(), drawn);
}

// Each value from 1 to 5 sits in the slot of its own number. Over 64 frames, values 2 to 4 show
// both of their frames and 1 and 5 show only one. After resetRandomBits the same 64 frames come
// again.
TEST_F(ClosetOverlay, EquipmentTwoToFourFlickersAtRandomOneAndFiveAreSteady) {
    NetworkCloset& closet = mission.closets[5];
    const int32_t values[9] = {1, 2, 3, 4, 5, 0, 0, 0, 0};
    std::copy(values, values + 9, closet.equipment);
    auto sequence = [&] {
        std::vector<std::map<ScreenPoint, int32_t>> frames;
        for (int i = 0; i < 64; i++) {
            clearFrame(0);
            drawClosetOverlay();
            frames.push_back(picturesShown(closetBank));
        }
        return frames;
    };
    resetRandomBits();
    auto first = sequence();
    // Indexed by slot number; entry 0 stays unused.
    std::set<int32_t> seen[6];
    for (auto& frame : first)
        for (int32_t k = 1; k <= 5; k++) seen[k].insert(frame[{223, 43 + 10 * k}]);
    EXPECT_EQ(seen[1], (std::set<int32_t>{3}));
    EXPECT_EQ(seen[2], (std::set<int32_t>{4, 5}));
    EXPECT_EQ(seen[3], (std::set<int32_t>{6, 7}));
    EXPECT_EQ(seen[4], (std::set<int32_t>{8, 9}));
    EXPECT_EQ(seen[5], (std::set<int32_t>{10}));
    resetRandomBits();
    EXPECT_EQ(sequence(), first) << "the reset fixes the generator";
}

class ClosetEditor : public EditorProcessTest {};

// Key 1 steps slot 1 of closet 0, the closet the handler edits after the reset. The results fit (v
// mod 6 + 1) mod 6 with a non-negative remainder: -3 gives 4, and INT32_MAX, which is 1 mod 6,
// gives 2 with no overflow.
TEST_F(ClosetEditor, EquipmentFromADamagedFileStepsBackIntoRange) {
    const struct {
        int32_t value, stepped;
    } cases[] = {{7, 2}, {-1, 0}, {-3, 4}, {INT32_MAX, 2}, {INT32_MIN, 5}};
    for (const auto& c : cases) {
        resetEditorAndHost();
        mission.closets[0] = rack;
        mission.closets[0].equipment[0] = c.value;
        editor.key = key1;
        editClosets();
        EXPECT_EQ(mission.closets[0].equipment[0], c.stepped) << c.value;
    }
}

} // namespace
