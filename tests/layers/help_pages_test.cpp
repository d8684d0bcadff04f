// Help pages: every page's lines at their rows, centred, and the wait that ends on a key or button.
#include "layers/help_pages.h"

#include "layers/editor_state.h"
#include "platform/host_sim_display.h"
#include "platform/palette.h"
#include "shell/startup.h"
#include "tests/support/fixture_files.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using PageText = std::map<int32_t, std::string>; // row -> text

// clang-format off
const PageText expectedPages[9] = {
    {{0, "MAP EDITOR HELP"}, {20, "LEFT MOUSEBUTTON - DRAW BLOCKS"}, {30, "RIGHT MOUSEBUTTON - MARK AREAS"},
     {40, "1,2 - SELECT LAYER TO WORK ON"}, {50, "3,4 - TOGGLE LAYER VISIBILITY"}, {60, "O - LAYER SIZE & OPTIONS"},
     {70, "G - GRAB BLOCK UNDER CURSOR"}, {80, "P - PUT MARKED AREA TO COPYBUFFER"},
     {90, "T - TAKE AREA FROM COPYBUFFER"}, {100, "F,B - FILL MARKED AREA"}, {110, "Z,X - SELECT BLOCK"},
     {120, "A,S - SELECT BLOCK FAST"}, {130, "I,J,K,M - CHANGE SIZE FAST IN LAYER OPT."},
     {140, "F10 - HELP SCREEN"}, {150, "F11 - LOAD MISSION"}, {160, "F12 - SAVE MISSION"},
     {170, "SCROLL LOCK - TURN SCROLLING ON/OFF"}},
    {{0, "BLOCKINFO EDITOR HELP"}, {20, "LEFT MOUSEBUTTON - SET BLOCKINFO BITS"},
     {30, "RIGHT MOUSEBUTTON - CLEAR BLOCKINFO BITS"}, {40, "C - CLEAR BLOCKINFO"},
     {50, "P - PUT BLOCKINFO TO COPYBUFFER"}, {60, "T - TAKE BLOCKINFO FROM COPYBUFFER"},
     {70, "Z,X - SELECT BLOCK"}, {80, "A,S - SELECT BLOCK FAST"}, {90, "F10 - HELP SCREEN"},
     {100, "F11 - LOAD MISSION"}, {110, "F12 - SAVE MISSION"}, {120, "SCROLL LOCK - TURN SCROLLING ON/OFF"}},
    {{0, "EXACT ACTOR EDITOR HELP"}, {20, "LEFT MOUSEBUTTON - CREATE EXACT ACTOR"},
     {30, "RIGHT MOUSEBUTTON - REMOVE EXACT ACTOR"}, {40, "G - GRAB ACTOR UNDER CURSOR"},
     {50, "Z,X - SELECT ACTOR"}, {60, "A,S - SELECT ACTOR FAST"}, {70, "Q,W - ROTATE ACTOR"},
     {80, "F10 - HELP SCREEN"}, {90, "F11 - LOAD MISSION"}, {100, "F12 - SAVE MISSION"},
     {110, "SCROLL LOCK - TURN SCROLLING ON/OFF"}},
    {{0, "RANDOM ACTOR EDITOR HELP"}, {20, "LEFT MOUSEBUTTON - CREATE RANDOM ACTOR"},
     {30, "RIGHT MOUSEBUTTON - REMOVE RANDOM ACTOR"}, {40, "G - GRAB ACTOR UNDER CURSOR"},
     {50, "Z,X - SELECT ACTOR"}, {60, "A,S - SELECT ACTOR FAST"}, {70, "F10 - HELP SCREEN"},
     {80, "F11 - LOAD MISSION"}, {90, "F12 - SAVE MISSION"}, {100, "SCROLL LOCK - TURN SCROLLING ON/OFF"}},
    {{0, "STAIR EDITOR HELP"}, {20, "LEFT MOUSEBUTTON - PLACE NEW STAIRS/SELECT STAIRS"},
     {30, "RIGHT MOUSEBUTTON - SET ENDPOINT OF SELECTED STAIRS"}, {40, "Q,W - ROTATE STAIRS"},
     {50, "S - GO TO STARTPOINT OF SELECTED STAIRS"}, {60, "E - GO TO ENDPOINT OF SELECTED STAIRS"},
     {70, "C - DELETE STAIRS"}, {80, "F10 - HELP SCREEN"}, {90, "F11 - LOAD MISSION"},
     {100, "F12 - SAVE MISSION"}, {110, "SCROLL LOCK - TURN SCROLLING ON/OFF"}},
    {{0, "NETWORK CLOSET EDITOR HELP"}, {20, "LEFT MOUSEBUTTON - CREATE/RE-POSITION CLOSET"},
     {30, "RIGHT MOUSEBUTTON - REMOVE CLOSET"}, {40, "Z,X - SELECT CLOSET"}, {50, "A,S - SELECT CLOSET FAST"},
     {60, "G - GO TO CLOSET LOCATION"}, {70, "F - TOGGLE ANIMATION"}, {80, "N - EDIT CLOSET NAME"},
     {90, "1-9 - EDIT CLOSET EQUIPMENT"}, {100, "F10 - HELP SCREEN"}, {110, "F11 - LOAD MISSION"},
     {120, "F12 - SAVE MISSION"}, {130, "SCROLL LOCK - TURN SCROLLING ON/OFF"}},
    {{0, "LIFT EDITOR HELP"}, {20, "Z,X - SELECT LIFT"}, {30, "A,S - SELECT LIFT FAST"},
     {40, "CURSOR UP,DOWN - SELECT VALUE TO CHANGE"}, {50, "CURSOR LEFT,RIGHT - CHANGE VALUE"},
     {60, "0-9 - PLACE LIFT ON FLOOR"}, {70, "F10 - HELP SCREEN"}, {80, "F11 - LOAD MISSION"},
     {90, "F12 - SAVE MISSION"}, {100, "SCROLL LOCK - TURN SCROLLING ON/OFF"}},
    {{0, "PARAMETER EDITOR HELP"}, {20, "Z,X - ADJUST VALUE"}, {30, "A,S - ADJUST VALUE"},
     {40, "CURSOR UP,DOWN,LEFT,RIGHT - SELECT VALUE TO CHANGE"}, {50, "F10 - HELP SCREEN"},
     {60, "F11 - LOAD MISSION"}, {70, "F12 - SAVE MISSION"}, {80, "SCROLL LOCK - TURN SCROLLING ON/OFF"}},
    {{0, "MESSAGE EDITOR HELP"}, {20, "TAB - SWITCH BETWEEN BRIEFING & VICTORY TEXT"}, {30, "F10 - HELP SCREEN"},
     {40, "F11 - LOAD MISSION"}, {50, "F12 - SAVE MISSION"}, {60, "SCROLL LOCK - TURN SCROLLING ON/OFF"},
     {80, "WARNING! THIS TEXT EDITOR IS VERY PRIMITIVE! :-)"}},
};
// clang-format on

// The editor runs on our own game data, except for a font whose every glyph is one pixel of its
// frame number followed by a blank column: each character shows as one pixel, one column apart,
// so a presented picture can be read back as text.
class HelpPageScenario : public testing::Test {
  protected:
    void SetUp() override {
        // Clears the editor's process-wide state first, so nothing from an earlier test leaks into
        // this one's run.
        resetEditorProcess();
        // The glyph bank below is written after the game data, so if the game data also writes
        // that path, the one-pixel font replaces it.
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
        std::vector<Picture> glyphs;
        // Frame f is a 2 by 1 picture: one pixel of palette index f, then a transparent column.
        // Frames 1 to 64 therefore appear in a picture as palette indices 1 to 64.
        for (int16_t f = 1; f <= 64; f++) glyphs.push_back({2, 1, 0, 0, {f, transparentPixel}});
        writeBytes(folder.file("data/smallfnt.spr"), encodeSpriteBank(glyphs));
    }
    // Resets again so the next test, or another suite, starts from clean globals.
    void TearDown() override { resetEditorProcess(); }

    struct Line {
        // A value of -1 means no glyph has been seen on the row yet.
        int32_t first; // the column of the first glyph
        std::string text;
    };

    // The rows of a presented picture that hold text, read back through the palette and the font.
    static std::map<int32_t, Line> readPicture(const SimPicture& picture) {
        // Maps each palette colour, packed as 0xRRGGBB, back to its index. Filling from 255 down
        // to 0 means that when two entries share a colour, the lowest index wins, so a colour
        // shared with index 0 reads as background.
        std::map<uint32_t, int> indexOf;
        for (int i = 255; i >= 0; i--) {
            const uint8_t* e = palette.screenPalette[i];
            indexOf[uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2]] = i;
        }
        // A presented picture may be larger than 320 by 200, for example 640 wide gives a scale of
        // 2. Only the top-left pixel of each scaled block is sampled.
        int32_t scale = picture.width / 320;
        std::map<int32_t, Line> lines;
        for (int32_t y = 0; y < 200; y++) {
            Line line = {-1, ""};
            for (int32_t x = 0; x < 320; x++) {
                auto found = indexOf.find(picture.at(x * scale, y * scale));
                // A colour that is not in the palette becomes -1 and reads as '#', the same as any
                // index above 64.
                int frame = found == indexOf.end() ? -1 : found->second;
                // Background pixels, including each glyph's blank column, add nothing, so the text
                // has no gaps except real space glyphs.
                if (frame == 0) continue;
                if (line.first < 0) line.first = x;
                // Frames 1 to 32 become '@' to '_', so frame 2 reads 'A'. Frames 33 to 64 become '
                // ' to '?', so frame 33 reads ' '.
                line.text += frame >= 1 && frame <= 32    ? char(frame + 63)
                             : frame >= 33 && frame <= 64 ? char(frame - 1)
                                                          : '#';
            }
            // Only rows that hold at least one glyph are kept, so an empty row is absent from the
            // map rather than present with empty text.
            if (line.first >= 0) lines[y] = line;
        }
        return lines;
    }

    // The text of the presented picture whose first row reads as the title, each line checked to
    // be centred (a text of n glyphs measures n, so it starts at 160 - n / 2).
    static PageText presentedPage(const std::string& title) {
        // Every picture presented during the run is searched, and the first one whose row 0 holds
        // the title is used.
        for (const SimPicture& picture : simPictures()) {
            std::map<int32_t, Line> lines = readPicture(picture);
            if (!lines.count(0) || lines[0].text != title) continue;
            PageText page;
            for (const auto& [row, line] : lines) {
                // For "MAP EDITOR HELP" (15 glyphs), the first glyph must be at 160 - 15 / 2 =
                // 153. The check is a non-fatal EXPECT, so every off-centre row is reported.
                EXPECT_EQ(line.first, 160 - int32_t(line.text.size()) / 2) << "row " << row;
                page[row] = line.text;
            }
            return page;
        }
        // No matching picture gives an empty page, so the caller's comparison fails and prints the
        // whole expected page.
        return {};
    }

    WorkingFolder folder;
};

TEST_F(HelpPageScenario, F10ShowsTheCurrentModesPage) {
    // Runs once for each of the nine modes in expectedPages, index by index.
    for (int32_t mode = 0; mode < 9; mode++) {
        SCOPED_TRACE(expectedPages[mode].at(0));
        resetEditorProcess();
        // keyF1 + mode selects the mode whose page is expectedPages[mode]; F3 gives the exact
        // actor page, for example.
        pressKey(2, keyF1 + mode);
        pressKey(4, keyF10);
        pressKey(8, keyScrollLock); // ends the page
        quitAtFrame(11);
        EXPECT_EQ(runEditor(), exitStatusOk);
        EXPECT_EQ(presentedPage(expectedPages[mode].at(0)), expectedPages[mode]);
        // If Scroll Lock also reached the editor, it would have toggled scrollLock on.
        EXPECT_FALSE(editor.scrollLock) << "the key that ends the page does nothing else";
    }
}

TEST_F(HelpPageScenario, TheKeyThatEndsThePageIsTakenAndDoesNothingElse) {
    // Esc ends the page without quitting; F11 ends it without the load prompt.
    pressKey(4, keyF10);
    // Esc ends the first page, and the run must not quit here.
    pressKey(8, keyEsc);
    pressKey(12, keyF10);
    // F11 ends the second page; had it also reached the editor, a load prompt could consume the F3
    // at frame 20.
    pressKey(16, keyF11);
    pressKey(20, keyF1 + 2);
    quitAtFrame(24);
    EXPECT_EQ(runEditor(), exitStatusOk);
    // The run lasted until the scheduled quit, not until the Esc.
    EXPECT_GE(simNow(), msAtFrame(24)) << "Esc on the page did not quit";
    EXPECT_EQ(editor.mode, exactActorEditorMode) << "no prompt swallowed the later keys";
}

TEST_F(HelpPageScenario, AHeldButtonEndsThePageAfterItsFirstTick) {
    // Button 1 is held from frame 2, before the page opens, and stays down.
    holdButton(2, 1);
    pressKey(4, keyF10);
    quitAtFrame(9);
    EXPECT_EQ(runEditor(), exitStatusOk);
    EXPECT_EQ(presentedPage("MAP EDITOR HELP"), expectedPages[0]);
    // The page is still presented once, but the run ends before frame 11, well inside the run,
    // with no release ever sent.
    EXPECT_LT(simNow(), msAtFrame(11)) << "the page did not wait for a release";
}

} // namespace
