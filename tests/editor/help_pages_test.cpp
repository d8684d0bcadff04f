// Help pages: every page's lines at their rows, centred, and the wait that ends on a key or button.
#include "editor/help_pages.h"

#include "editor/editor_state.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/presented_pictures.h"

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

class HelpPageScenario : public ReadableScenario {
  protected:
    // Some presented picture shows the page and nothing else: each line at its row, centred (a text
    // of n glyphs measures n, so it starts at 160 - n / 2).
    static void expectPageShown(const PageText& page) {
        // Built from the page map in row order, so lines[0] is the row-0 title. "MAP EDITOR HELP"
        // has 15 glyphs and starts at 160 - 7 = 153, the division rounding down.
        std::vector<PlacedText> lines;
        for (const auto& [row, text] : page) lines.push_back({160 - int32_t(text.size()) / 2, row, text});
        const IndexPicture expected = picturePrinting(lines);
        // The page stays up across several frames, so a match in any one presented picture is
        // enough.
        const std::vector<IndexPicture> pictures = presentedPictures();
        for (const IndexPicture& picture : pictures)
            if (picture == expected) return;
        // For the failure message, the picture that shows the page's title.
        for (const IndexPicture& picture : pictures)
            if (textAt(picture, lines[0].x, lines[0].y) == lines[0].text) {
                // The picture with the title in place is the one compared, so the failure shows
                // how that page differs rather than only that nothing matched.
                EXPECT_EQ(describe(picture), describe(expected));
                return;
            }
        // Reached only when no picture has the title at its centred place.
        ADD_FAILURE() << "no picture shows \"" << lines[0].text << "\"";
    }
};

TEST_F(HelpPageScenario, F10ShowsTheCurrentModesPage) {
    // Modes 0 to 8 are chosen with keyF1 + mode at frame 2. Each pass starts from
    // resetEditorAndHost, so pictures from the previous mode cannot match.
    for (int32_t mode = 0; mode < 9; mode++) {
        // Names the mode's title in any failure of this pass.
        SCOPED_TRACE(expectedPages[mode].at(0));
        resetEditorAndHost();
        pressKey(2, keyF1 + mode);
        pressKey(4, keyF10);
        // The page opens at frame 4, and this key closes it before the quit at frame 11.
        pressKey(8, keyScrollLock); // ends the page
        quitAtFrame(11);
        EXPECT_EQ(runEditor(), exitStatusOk);
        expectPageShown(expectedPages[mode]);
        EXPECT_FALSE(editor.scrollLock) << "the key that ends the page does nothing else";
    }
}

TEST_F(HelpPageScenario, TheKeyThatEndsThePageIsTakenAndDoesNothingElse) {
    // Esc ends the page without quitting; F11 ends it without the load prompt.
    pressKey(4, keyF10);
    // Had Esc quit, the run would stop near frame 8, and simNow would fall short of frame 24's
    // time.
    pressKey(8, keyEsc);
    pressKey(12, keyF10);
    // Had F11 opened the load prompt, the key at frame 20 would go to the prompt and the mode
    // would not change.
    pressKey(16, keyF11);
    // keyF1 + 2 picks the exact actor editor, the mode checked below.
    pressKey(20, keyF1 + 2);
    quitAtFrame(24);
    EXPECT_EQ(runEditor(), exitStatusOk);
    EXPECT_GE(simNow(), msAtFrame(24)) << "Esc on the page did not quit";
    EXPECT_EQ(editor.mode, exactActorEditorMode) << "no prompt swallowed the later keys";
}

TEST_F(HelpPageScenario, AHeldButtonEndsThePageAfterItsFirstTick) {
    // Button 1 is held from frame 2, before the page opens at frame 4, and stays held.
    holdButton(2, 1);
    pressKey(4, keyF10);
    quitAtFrame(9);
    EXPECT_EQ(runEditor(), exitStatusOk);
    // The page was presented at least once before the held button ended it.
    expectPageShown(expectedPages[0]);
    // Ending before frame 11, two frames after the quit, is taken as the sign that the page closed
    // on the held button.
    EXPECT_LT(simNow(), msAtFrame(11)) << "the page did not wait for a release";
}

} // namespace
