// The parameter editor: the selection and its wraps, the clamp of the selected value, the page's
// texts and positions, the victory words and the blink of the selected value.
#include "objects/parameter_editor.h"

#include "editor/editor_state.h"
#include "mission/mission.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"
#include "tests/support/presented_pictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

class ParameterScenario : public ReadableScenario {
  protected:
    // F8, then one key every other pass, then quits; the selection is set first.
    void run(int32_t row, int32_t column, const std::vector<ScanCode>& keys, int32_t quitFrame = 0) {
        parameterEditor.parameterRow = row;
        parameterEditor.parameterColumn = column;
        pressKey(2, keyF8);
        int32_t frame = 4;
        for (ScanCode key : keys) {
            pressKey(frame, key);
            frame += 2;
        }
        quitAtFrame(quitFrame ? quitFrame : frame + 2);
        // Without the exit hook, whose blank picture would be the last one presented.
        EXPECT_EQ(startEditor(), exitStatusOk);
        EXPECT_EQ(editor.mode, parameterEditorMode);
    }
};

// The parameters as one array of 32-bit values, in the order the mission holds them.
int32_t* parameterWords() {
    static_assert(sizeof(MissionParameters) == (9 + levelValueRows * levelCount) * sizeof(int32_t));
    return reinterpret_cast<int32_t*>(&mission.parameters);
}
constexpr int32_t parameterWordCount = sizeof(MissionParameters) / sizeof(int32_t);

// The word of the parameters that the cell of the page edits: the scalars first, then the level
// arrays in mission order, of which the twelfth (the unnamed one) has no row.
int32_t wordOfCell(int32_t row, int32_t column) {
    static const int32_t scalarRows[4][3] = {{0, 1, 2}, {3, 4}, {5, 6}, {7}};
    if (row < 4) return scalarRows[row][column];
    if (row == 28) return 8;
    int32_t array = row - 4 + (row >= 16 ? 1 : 0);
    return 9 + array * levelCount + column;
}

TEST_F(ParameterScenario, SelectionMovesAndWraps) {
    const struct {
        const char* what;
        int32_t row, column;
        std::vector<ScanCode> keys;
        int32_t endRow, endColumn;
    } cases[] = {
        {"up on row 0", 0, 0, {keyUp}, 28, 0},
        {"down on row 28", 28, 0, {keyDown}, 0, 0},
        {"left from the first cell", 4, 0, {keyLeft}, 4, 4},
        {"right from the fifth cell", 4, 4, {keyRight}, 4, 0},
        {"up from the fifth cell to a row of one", 4, 4, {keyUp}, 3, 0},
        {"down from the third cell to a row of two", 0, 2, {keyDown}, 1, 0},
        {"a column that fits is kept", 4, 3, {keyDown, keyDown}, 6, 3},
        {"right across a row of three", 0, 0, {keyRight, keyRight, keyRight}, 0, 0},
        {"left on a row of one", 28, 0, {keyLeft}, 28, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetEditorAndHost();
        run(c.row, c.column, c.keys);
        EXPECT_EQ(parameterEditor.parameterRow, c.endRow);
        EXPECT_EQ(parameterEditor.parameterColumn, c.endColumn);
    }
}

TEST_F(ParameterScenario, KeysChangeOnlyTheSelectedValueWithinItsLimits) {
    LevelValues& levels = mission.parameters.levelValues;
    const struct {
        const char* what;
        int32_t row, column;
        int32_t* value;
        int32_t before;
        std::vector<ScanCode> keys;
        int32_t after;
    } cases[] = {
        {"S three below 2048", 6, 0, &levels.randomEnemies[0], 2045, {keyS}, 2048},
        {"A on 5", 4, 0, &levels.timeLimit[0], 5, {keyA}, 0},
        {"X and S add", 21, 4, &levels.randomBigMedikits[4], 7, {keyX, keyS}, 18},
        {"Z and A subtract", 27, 2, &levels.leaderAttack[2], 40, {keyZ, keyA}, 29},
        {"X on victory 15", 3, 0, &mission.parameters.victoryCondition, 15, {keyX}, 15},
        {"Z on victory 1", 3, 0, &mission.parameters.victoryCondition, 1, {keyZ}, 1},
        {"row 28 up to 65535", 28, 0, &mission.parameters.firstDamagedBlock, 65530, {keyS, keyX}, 65535},
        {"row 28 not below 1", 28, 0, &mission.parameters.firstDamagedBlock, 5, {keyA, keyZ}, 1},
        {"direction stops at 1023", 0, 2, &mission.parameters.startDirection, 1020, {keyS}, 1023},
        {"probability stops at 64", 22, 4, &levels.fistmanAttack[4], 60, {keyS}, 64},
        {"bombs stop at 64", 5, 1, &levels.bombs[1], 63, {keyX, keyX}, 64},
        {"time stops at 99", 4, 3, &levels.timeLimit[3], 95, {keyS}, 99},
        {"a map cell stops at 519", 2, 1, &mission.parameters.serverRoomBottom, 515, {keyS}, 519},
        {"an extreme loaded value", 0, 1, &mission.parameters.startY, INT32_MAX, {keyX}, 519},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetEditorAndHost();
        for (int32_t i = 0; i < parameterWordCount; i++) parameterWords()[i] = 9;
        *c.value = c.before;
        run(c.row, c.column, c.keys);
        EXPECT_EQ(*c.value, c.after);
        for (int32_t i = 0; i < parameterWordCount; i++)
            if (&parameterWords()[i] != c.value) {
                EXPECT_EQ(parameterWords()[i], 9) << "word " << i;
            }
    }
}

TEST_F(ParameterScenario, EveryCellClampsToItsLimitsOnceSelected) {
    // Unit steps over the whole table: each cell is selected with a value far out of range on either
    // side, and the handler's clamp brings it to the limit; the words outside the cell stay.
    struct Limits {
        int32_t minimum, maximum;
    };
    auto limitsOf = [](int32_t row, int32_t column) -> Limits {
        if (row == 0) return {0, column == 2 ? 1023 : 519};
        if (row <= 2) return {0, 519};
        if (row == 3) return {1, 15};
        if (row == 4) return {0, 99};
        if (row == 5 || row >= 22) return row == 28 ? Limits{1, 65535} : Limits{0, 64};
        return {0, 2048};
    };
    const int32_t cellCounts[parameterRowCount] = {3, 2, 2, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                                                   5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 1};
    for (int32_t row = 0; row < parameterRowCount; row++) {
        for (int32_t column = 0; column < cellCounts[row]; column++) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            Limits limits = limitsOf(row, column);
            int32_t word = wordOfCell(row, column);
            for (int32_t loaded : {INT32_MIN, INT32_MAX}) {
                for (int32_t i = 0; i < parameterWordCount; i++) parameterWords()[i] = -3;
                parameterWords()[word] = loaded;
                parameterEditor = {row, column, 0};
                editor.key = 0;
                editParameters();
                EXPECT_EQ(parameterWords()[word], loaded == INT32_MIN ? limits.minimum : limits.maximum);
                for (int32_t i = 0; i < parameterWordCount; i++)
                    if (i != word) {
                        EXPECT_EQ(parameterWords()[i], -3) << "word " << i;
                    }
            }
        }
        parameterEditor = {row, cellCounts[row], 0};
        editor.key = 0;
        editParameters();
        EXPECT_EQ(parameterEditor.parameterColumn, 0) << "row " << row << " has more cells than expected";
    }
}

// The labels and the heading of the page, and every value at its cell, with every parameter set to
// its position in the mission plus 100, so each cell shows which parameter it edits.
std::vector<PlacedText> pageTexts(int32_t hiddenRow, int32_t hiddenColumn) {
    const PlacedText labels[] = {
        {8, 0, "QARN START X Y DIR"},
        {8, 6, "SERVER ROOM TOP LEFT X Y"},
        {8, 12, "SERVER ROOM BOTTOM RIGHT X Y"},
        {8, 18, "VICTORY CONDITION"},
        {8, 36, "TIME (MINUTES)"},
        {8, 42, "BOMBS"},
        {8, 48, "RANDOM ENEMIES"},
        {8, 54, "RANDOM PISTOLMEN"},
        {8, 60, "RANDOM SHOTGUNMEN"},
        {8, 66, "RANDOM UZIMEN"},
        {8, 72, "RANDOM SADISTS"},
        {8, 78, "RANDOM LEADERS"},
        {8, 84, "RANDOM WHIPS"},
        {8, 90, "RANDOM DRILLS"},
        {8, 96, "RANDOM CROSSBOWS"},
        {8, 102, "RANDOM PISTOLS"},
        {8, 108, "RANDOM UZIS"},
        {8, 114, "RANDOM GRENADES"},
        {8, 120, "RANDOM BAZOOKAS"},
        {8, 126, "RANDOM SCANNERS"},
        {8, 132, "RANDOM SMALL MEDIKITS"},
        {8, 138, "RANDOM BIG MEDIKITS"},
        {8, 150, "FISTMAN ATTACK PROBABILITY"},
        {8, 156, "PISTOLMAN ATTACK PROBABILITY"},
        {8, 162, "SHOTGMAN ATTACK PROBABILITY"},
        {8, 168, "UZIMAN ATTACK PROBABILITY"},
        {8, 174, "SADIST ATTACK PROBABILITY"},
        {8, 180, "LEADER ATTACK PROBABILITY"},
        {8, 192, "NUMBER OF FIRST DAMAGED BLOCK"},
    };
    std::vector<PlacedText> texts(std::begin(labels), std::end(labels));
    texts.push_back({150, 30, "PRACT EASY MEDIUM HARD INSANE"});
    const int32_t scalarXs[4][3] = {{160, 190, 220}, {160, 190}, {160, 190}, {160}};
    for (int32_t row = 0; row < parameterRowCount; row++) {
        int32_t cells = row < 4 ? (row == 0 ? 3 : row == 3 ? 1 : 2) : row == 28 ? 1 : 5;
        for (int32_t column = 0; column < cells; column++) {
            if (row == hiddenRow && column == hiddenColumn) continue;
            int32_t x = row < 4 ? scalarXs[row][column] : 160 + 30 * column;
            std::string value = std::to_string(wordOfCell(row, column) + 100);
            if (row == 3) value = "BOMBS LEADERS COMPUTERS"; // 107: bits 0, 1 and 3
            texts.push_back({x, labels[row].y, value});
        }
    }
    return texts;
}

TEST_F(ParameterScenario, PageShowsEveryValueAtItsCellAndOnlyTheSelectedOneBlinks) {
    for (int32_t i = 0; i < parameterWordCount; i++) parameterWords()[i] = i + 100;
    run(9, 2, {}, 60);
    IndexPicture shown = picturePrinting(pageTexts(-1, -1));
    IndexPicture hidden = picturePrinting(pageTexts(9, 2));
    std::vector<IndexPicture> pictures = picturesOfPasses(28, 59); // the last 32 passes before Esc
    ASSERT_EQ(pictures.size(), 32u);
    // The last 32 passes of the mode: the selected value is shown in 16 passes in a row and hidden in
    // the 16 others, so the pictures change twice at most, 16 passes apart.
    int32_t shownCount = 0, changes = 0, firstChange = -1;
    for (size_t i = 0; i < pictures.size(); i++) {
        bool isShown = pictures[i] == shown;
        if (!isShown) {
            EXPECT_EQ(describe(pictures[i]), describe(hidden)) << "picture " << i;
        }
        shownCount += isShown;
        if (i > 0 && isShown != (pictures[i - 1] == shown)) {
            if (firstChange >= 0) {
                EXPECT_EQ(int32_t(i) - firstChange, 16);
            }
            firstChange = firstChange < 0 ? int32_t(i) : firstChange;
            changes++;
        }
    }
    EXPECT_EQ(shownCount, 16);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(parameterWords()[wordOfCell(9, 2)], wordOfCell(9, 2) + 100) << "in range: not changed";
    EXPECT_EQ(mission.parameters.levelValues.unnamedLevelValues[3], 9 + 12 * 5 + 3 + 100);
}

TEST_F(ParameterScenario, VictoryConditionShownAsWords) {
    const struct {
        int32_t value;
        const char* words;
    } cases[] = {
        {9, "BOMBS COMPUTERS"},
        {15, "BOMBS LEADERS ENEMIES COMPUTERS"},
        {6, "LEADERS ENEMIES "},
        {1, "BOMBS "},
        {8, "COMPUTERS"},
        {16 + 4, "ENEMIES "},
        {0, ""},
        {-1, "BOMBS LEADERS ENEMIES COMPUTERS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        resetEditorAndHost();
        mission.parameters.victoryCondition = c.value; // as loaded, and never selected
        run(4, 0, {}, 8);
        IndexPicture last = indicesOf(*simLastPicture());
        EXPECT_EQ(textAt(last, 160, 18), c.words);
        EXPECT_EQ(mission.parameters.victoryCondition, c.value);
    }
}

TEST_F(ParameterScenario, ValueLoadedOutOfRangeIsShownUntilSelected) {
    LevelValues& levels = mission.parameters.levelValues;
    levels.randomEnemies[2] = 5000;
    mission.parameters.firstDamagedBlock = INT32_MIN;
    mission.parameters.serverRoomTop = -7;
    // Row 4, then two rows down and two cells right, from pass 40 on.
    parameterEditor = {4, 0, 0};
    pressKey(2, keyF8);
    pressKey(40, keyDown);
    pressKey(42, keyDown);
    pressKey(44, keyRight);
    pressKey(46, keyRight);
    quitAtFrame(52);
    EXPECT_EQ(startEditor(), exitStatusOk);

    std::vector<IndexPicture> pictures = picturesOfPasses(3, 51); // from the first pass in the mode
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(textAt(pictures.front(), 220, 48), "5000");
    EXPECT_EQ(textAt(pictures.front(), 160, 192), "-2147483648");
    EXPECT_EQ(textAt(pictures.front(), 190, 6), "-7");
    EXPECT_EQ(levels.randomEnemies[2], 2048);
    EXPECT_EQ(mission.parameters.firstDamagedBlock, INT32_MIN) << "never selected";
    EXPECT_EQ(mission.parameters.serverRoomTop, -7) << "never selected";
    bool clampedShown = false;
    for (const IndexPicture& picture : pictures) clampedShown |= textAt(picture, 220, 48) == "2048";
    EXPECT_TRUE(clampedShown);
}

} // namespace
