// The message editor: typing at the end of a line, its limit and Backspace, the line and text
// changes, the page's texts with the blinking cursor, and the column shown one pass late.
#include "objects/message_editor.h"

#include "editor/editor_state.h"
#include "mission/mission.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/presented_pictures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr ScanCode ctrlScanCode = 29;

// One step of a script: a character typed on the keys that type it, a character that comes without
// a key (from an input method), or a key given by its scan code.
struct Input {
    enum Kind { typedOnKeys, alone, key, keyWithCtrl } kind;
    int32_t value;
};
Input typed(uint8_t character) {
    return {Input::typedOnKeys, character};
}
Input textAlone(uint8_t character) {
    return {Input::alone, character};
}
Input key(ScanCode code) {
    return {Input::key, code};
}
Input ctrlAnd(ScanCode code) {
    return {Input::keyWithCtrl, code};
}
std::vector<Input> typing(const std::string& text) {
    std::vector<Input> inputs;
    for (char c : text) inputs.push_back(typed(uint8_t(c)));
    return inputs;
}
std::vector<Input> operator+(std::vector<Input> a, const std::vector<Input>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

char* briefingLine(int32_t i) {
    return mission.texts.briefing + lineSlotBytes * i;
}
char* victoryLine(int32_t i) {
    return mission.texts.victory + lineSlotBytes * i;
}

class MessageScenario : public ReadableScenario {
  protected:
    // F9, then one input every other pass, then quits at quitFrame (or two passes after the last
    // input). Without the exit hook, whose blank picture would be the last one presented.
    void run(const std::vector<Input>& inputs, int32_t quitFrame = 0) {
        pressKey(2, keyF9);
        int32_t frame = 4;
        for (const Input& input : inputs) {
            if (input.kind == Input::key)
                pressKey(frame, input.value);
            else if (input.kind == Input::alone)
                simChar(msAtFrame(frame), uint8_t(input.value));
            else if (input.kind == Input::keyWithCtrl)
                pressKey(frame, ctrlScanCode), pressKey(frame, input.value);
            else
                typeChar(frame, uint8_t(input.value));
            frame += 2;
        }
        quitAtFrame(quitFrame ? quitFrame : frame + 2);
        EXPECT_EQ(startEditor(), exitStatusOk);
        EXPECT_EQ(editor.mode, messageEditorMode);
    }
};

TEST_F(MessageScenario, TypingAddsAndRemovesAtTheEndOfTheLine) {
    const std::string forty(40, 'W');
    const std::string long79(79, 'L');
    const struct {
        const char* what;
        const char* before; // line 0 of the briefing as loaded
        std::vector<Input> inputs;
        std::string after;
    } cases[] = {
        {"lower case is stored as capitals", "", typing("abz Q1"), "ABZ Q1"},
        {"characters above the lower-case letters and 128..255 stay", "",
         typing("{|}~\x7f") + std::vector<Input>{typed(128), typed(200), typed(255)}, "{|}~\x7f\x80\xc8\xff"},
        {"a leading $ is stored as typed", "", typing("$END"), "$END"},
        // Ctrl+A, Ctrl+I and Ctrl+J type 1, 9 and 10; 27 comes from no key but Esc, which quits,
        // and 31 from none at all.
        {"control characters other than Backspace and Enter do nothing",
         "AB",
         {typed(1), ctrlAnd(keyI), typed(10), textAlone(27), textAlone(31)},
         "AB"},
        {"typing stops at 40 characters", "", typing(forty + "XYZ"), forty},
        {"Backspace then removes the fortieth", forty.c_str(), {typed(8)}, std::string(39, 'W')},
        {"Backspace removes from the end", "HELLO", {typed(8), typed(8)}, "HEL"},
        {"Backspace on an empty line does nothing", "", {typed(8)}, ""},
        {"a loaded line of 79 takes no typing but can be shortened",
         long79.c_str(),
         {typed('A'), typed(8)},
         std::string(78, 'L')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetEditorProcess();
        std::strcpy(briefingLine(0), c.before);
        std::strcpy(briefingLine(1), "NEXT");
        run(c.inputs);
        EXPECT_EQ(std::string(briefingLine(0)), c.after);
        EXPECT_STREQ(briefingLine(1), "NEXT") << "the next line is untouched";
        EXPECT_EQ(std::memcmp(briefingLine(0) + c.after.size(), std::string(lineSlotBytes, '\0').data(),
                              lineSlotBytes - c.after.size()),
                  0)
            << "the bytes after the text stay zero";
    }
}

TEST_F(MessageScenario, LinesAndTexts) {
    const struct {
        const char* what;
        int32_t startRow;
        std::vector<Input> inputs;
        int32_t endRow, endText; // endText 1 for the victory text
    } cases[] = {
        {"Enter moves down a line", 3, {typed(13)}, 4, 0},
        {"Enter on line 9 gives line 0", 9, {typed(13)}, 0, 0},
        {"down on line 9 stays", 9, {key(keyDown)}, 9, 0},
        {"up on line 0 stays", 0, {key(keyUp)}, 0, 0},
        {"down and up", 4, {key(keyDown), key(keyDown), key(keyUp)}, 5, 0},
        {"Tab goes to line 0 of the victory text", 6, {key(keyTab)}, 0, 1},
        {"Tab twice comes back to line 0 of the briefing", 6, {key(keyTab), key(keyDown), key(keyTab)}, 0, 0},
        {"the arrows that scroll elsewhere do not change the line", 2, {key(keyLeft), key(keyRight)}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetEditorProcess();
        messageEditor.textRow = c.startRow;
        run(c.inputs);
        EXPECT_EQ(messageEditor.textRow, c.endRow);
        EXPECT_EQ(messageEditor.showVictoryText, c.endText);
    }
}

TEST_F(MessageScenario, EnterNeitherSplitsNorInsertsAndTypingGoesToTheShownText) {
    std::strcpy(briefingLine(1), "KEEP");
    run(typing("ab") + std::vector<Input>{typed(13)} + typing("c") + std::vector<Input>{key(keyTab)} +
        typing("v"));
    EXPECT_STREQ(briefingLine(0), "AB");
    EXPECT_STREQ(briefingLine(1), "KEEPC");
    EXPECT_STREQ(briefingLine(2), "");
    EXPECT_STREQ(victoryLine(0), "V");
    EXPECT_STREQ(victoryLine(1), "");
}

// The page: the title, the ten lines of the shown text at their rows, and the row and column.
std::vector<PlacedText> pageTexts(const char* title, const char* const lines[10], const std::string& status) {
    std::vector<PlacedText> texts = {{8, 0, title}, {8, 180, status}};
    for (int32_t i = 0; i < 10; i++) texts.push_back({8, 20 + 8 * i, lines[i]});
    return texts;
}

TEST_F(MessageScenario, PageShowsTheTextWithABlinkingCursorAfterTheCurrentLine) {
    const char* const briefing[10] = {"FIRST", "", "LINE (2) OF TEN", "", "", "", "", "", "", "LAST LINE 9"};
    const char* const victory[10] = {"WELL DONE", "", "", "", "", "", "", "", "", ""};
    const struct {
        const char* what;
        int32_t startRow;
        std::vector<Input> inputs;
        int32_t row;
        const char* title;
        const char* const* lines;
        int32_t cursorX;
    } cases[] = {
        {"after 15 characters", 0, {key(keyDown), key(keyDown)}, 2, "BRIEFING MESSAGE", briefing, 8 + 15},
        {"at x 8 on an empty line", 0, {key(keyDown)}, 1, "BRIEFING MESSAGE", briefing, 8},
        {"after the last line", 8, {typed(13)}, 9, "BRIEFING MESSAGE", briefing, 8 + 11},
        {"in the victory text", 3, {key(keyTab)}, 0, "VICTORY MESSAGE", victory, 8 + 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetEditorProcess();
        for (int32_t i = 0; i < 10; i++) {
            std::strcpy(briefingLine(i), briefing[i]);
            std::strcpy(victoryLine(i), victory[i]);
        }
        std::strcpy(briefingLine(10), "NOT SHOWN");
        messageEditor.textRow = c.startRow;
        run(c.inputs, 60);

        std::string status = "ROW " + std::to_string(c.row) + " COLUMN " + std::to_string(c.cursorX - 8);
        IndexPicture plain = picturePrinting(pageTexts(c.title, c.lines, status));
        IndexPicture withCursor = plain;
        fillRectangle(withCursor, c.cursorX, 20 + 8 * c.row, 4, 7, 7);
        std::vector<IndexPicture> pictures = picturesOfPasses(28, 59); // the last 32 passes before Esc
        ASSERT_EQ(pictures.size(), 32u);
        int32_t cursorCount = 0;
        for (size_t i = 0; i < pictures.size(); i++) {
            bool cursor = pictures[i] == withCursor;
            if (!cursor) {
                EXPECT_EQ(describe(pictures[i]), describe(plain)) << "picture " << i;
            }
            cursorCount += cursor;
            if (i >= 16) {
                EXPECT_NE(cursor, pictures[i - 16] == withCursor) << "16 passes on, 16 off: picture " << i;
            }
        }
        EXPECT_EQ(cursorCount, 16);
    }
}

TEST_F(MessageScenario, ColumnCatchesUpOnePassLate) {
    // "AB" typed, then one Backspace: each picture shows the line after its change but the column
    // measured before it. The run ends before the cursor's first blink would cover the line's end.
    run(typing("ab") + std::vector<Input>{typed(8)}, 16);
    std::vector<std::pair<std::string, std::string>> seen; // (line 0, status), each change once
    for (const IndexPicture& picture : presentedPictures()) {
        if (textAt(picture, 8, 0) != "BRIEFING MESSAGE") continue; // a pass before F9
        std::pair<std::string, std::string> shown = {textAt(picture, 8, 20), textAt(picture, 8, 180)};
        if (seen.empty() || seen.back() != shown) seen.push_back(shown);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", "ROW 0 COLUMN 0"},   {"A", "ROW 0 COLUMN 0"}, {"A", "ROW 0 COLUMN 1"}, {"AB", "ROW 0 COLUMN 1"},
        {"AB", "ROW 0 COLUMN 2"}, {"A", "ROW 0 COLUMN 2"}, {"A", "ROW 0 COLUMN 1"},
    };
    EXPECT_EQ(seen, expected);
}

} // namespace
