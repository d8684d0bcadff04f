#include "objects/parameter_editor.h"

#include "layers/editor_state.h"
#include "layers/help_pages.h"
#include "layers/selection_keys.h"
#include "mission/mission.h"
#include "render/sprites.h"
#include "render/text.h"

namespace {

constexpr int32_t labelX = 8;
constexpr int32_t firstLevelX = 160;
constexpr int32_t levelSpacing = 30;
constexpr uint32_t blinkBit = 16; // 16 frames shown, 16 hidden
constexpr int32_t victoryWordsBytes = 80;

constexpr MissionParameters& parameters = mission.parameters;
constexpr LevelValues& levels = mission.parameters.levelValues;

constexpr ParameterCell numberCell(int32_t x, int32_t minimum, int32_t maximum, int32_t& value) {
    return {x, minimum, maximum, &value, false};
}

// A row of five values, one per difficulty level, practice first.
constexpr ParameterRow levelRow(const char* label, int32_t y, int32_t (&values)[levelCount],
                                int32_t maximum) {
    ParameterRow row = {label, y, levelCount, {}};
    for (int32_t level = 0; level < levelCount; level++)
        row.cells[level] = numberCell(firstLevelX + levelSpacing * level, 0, maximum, values[level]);
    return row;
}

constexpr int32_t mapCellMax = 519;
constexpr int32_t randomMax = 2048;
constexpr int32_t probabilityMax = 64;

// The value's text: the number in decimal, written backwards from the end of the buffer. Gives the
// first character; the buffer's last byte ends the text.
const char* decimalText(int32_t value, char (&buffer)[12]) {
    char* p = buffer + sizeof buffer - 1;
    *p = 0;
    // In unsigned arithmetic the most negative value has a magnitude too.
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    return p;
}

// The words of the victory condition's bits 0 to 3, in bit order, in a cleared 80-byte buffer.
const char* victoryText(int32_t value, char (&buffer)[victoryWordsBytes]) {
    static const char* const words[4] = {"BOMBS ", "LEADERS ", "ENEMIES ", "COMPUTERS"};
    for (char& c : buffer) c = 0;
    char* end = buffer;
    for (int32_t bit = 0; bit < 4; bit++) {
        if (!(uint32_t(value) & (1u << bit))) continue;
        for (const char* w = words[bit]; *w; w++) *end++ = *w;
    }
    return buffer;
}

} // namespace

// clang-format off
// Fixed when the program is built: it points into the one mission.
constinit const ParameterRow parameterTable[parameterRowCount] = {
    {"QARN START X Y DIR", 0, 3, {numberCell(160, 0, mapCellMax, parameters.startX),
                                  numberCell(190, 0, mapCellMax, parameters.startY),
                                  numberCell(220, 0, 1023, parameters.startDirection)}},
    {"SERVER ROOM TOP LEFT X Y", 6, 2, {numberCell(160, 0, mapCellMax, parameters.serverRoomLeft),
                                        numberCell(190, 0, mapCellMax, parameters.serverRoomTop)}},
    {"SERVER ROOM BOTTOM RIGHT X Y", 12, 2, {numberCell(160, 0, mapCellMax, parameters.serverRoomRight),
                                             numberCell(190, 0, mapCellMax, parameters.serverRoomBottom)}},
    {"VICTORY CONDITION", 18, 1, {{160, 1, 15, &parameters.victoryCondition, true}}},
    levelRow("TIME (MINUTES)", 36, levels.timeLimit, 99),
    levelRow("BOMBS", 42, levels.bombs, 64),
    levelRow("RANDOM ENEMIES", 48, levels.randomEnemies, randomMax),
    levelRow("RANDOM PISTOLMEN", 54, levels.randomPistolmen, randomMax),
    levelRow("RANDOM SHOTGUNMEN", 60, levels.randomShotgunmen, randomMax),
    levelRow("RANDOM UZIMEN", 66, levels.randomUzimen, randomMax),
    levelRow("RANDOM SADISTS", 72, levels.randomSadists, randomMax),
    levelRow("RANDOM LEADERS", 78, levels.randomLeaders, randomMax),
    levelRow("RANDOM WHIPS", 84, levels.randomWhips, randomMax),
    levelRow("RANDOM DRILLS", 90, levels.randomDrills, randomMax),
    levelRow("RANDOM CROSSBOWS", 96, levels.randomCrossbows, randomMax),
    levelRow("RANDOM PISTOLS", 102, levels.randomPistols, randomMax),
    // unnamedLevelValues lies here in the mission but has no row: this page never shows or changes it.
    levelRow("RANDOM UZIS", 108, levels.randomUzis, randomMax),
    levelRow("RANDOM GRENADES", 114, levels.randomGrenades, randomMax),
    levelRow("RANDOM BAZOOKAS", 120, levels.randomBazookas, randomMax),
    levelRow("RANDOM SCANNERS", 126, levels.randomScanners, randomMax),
    levelRow("RANDOM SMALL MEDIKITS", 132, levels.randomSmallMedikits, randomMax),
    levelRow("RANDOM BIG MEDIKITS", 138, levels.randomBigMedikits, randomMax),
    levelRow("FISTMAN ATTACK PROBABILITY", 150, levels.fistmanAttack, probabilityMax),
    levelRow("PISTOLMAN ATTACK PROBABILITY", 156, levels.pistolmanAttack, probabilityMax),
    levelRow("SHOTGMAN ATTACK PROBABILITY", 162, levels.shotgunmanAttack, probabilityMax),
    levelRow("UZIMAN ATTACK PROBABILITY", 168, levels.uzimanAttack, probabilityMax),
    levelRow("SADIST ATTACK PROBABILITY", 174, levels.sadistAttack, probabilityMax),
    levelRow("LEADER ATTACK PROBABILITY", 180, levels.leaderAttack, probabilityMax),
    {"NUMBER OF FIRST DAMAGED BLOCK", 192, 1, {numberCell(160, 1, 65535, parameters.firstDamagedBlock)}},
};
// clang-format on

ParameterEditorState parameterEditor = {};

void resetParameterEditor() {
    parameterEditor = {};
}

void editParameters() {
    ParameterEditorState& s = parameterEditor;
    const int32_t lastRow = parameterRowCount - 1;
    if (editor.key == keyDown) s.parameterRow = s.parameterRow >= lastRow ? 0 : s.parameterRow + 1;
    if (editor.key == keyUp) s.parameterRow = s.parameterRow <= 0 ? lastRow : s.parameterRow - 1;
    if (editor.key == keyRight) s.parameterColumn++;
    if (editor.key == keyLeft) s.parameterColumn--;

    // Past either end of the row, or beyond the end of a shorter row, the column wraps.
    const ParameterRow& row = parameterTable[s.parameterRow];
    if (s.parameterColumn >= row.cellCount) s.parameterColumn = 0;
    if (s.parameterColumn < 0) s.parameterColumn = row.cellCount - 1;

    // The selected value is clamped every frame, key or not; a value loaded out of range is left
    // alone until it is selected.
    const ParameterCell& cell = row.cells[s.parameterColumn];
    *cell.value = stepSelection(*cell.value, editor.key, cell.minimum, cell.maximum);

    s.parameterBlink++;
    offerHelpPage(parameterEditorMode);
}

void drawParameterOverlay() {
    for (const ParameterRow& row : parameterTable) printText(labelX, row.y, fontSlot, row.label);
    printText(150, 30, fontSlot, "PRACT EASY MEDIUM HARD INSANE");

    const bool selectedShown = (parameterEditor.parameterBlink & blinkBit) != 0;
    char number[12];
    char words[victoryWordsBytes];
    for (int32_t r = 0; r < parameterRowCount; r++) {
        const ParameterRow& row = parameterTable[r];
        for (int32_t c = 0; c < row.cellCount; c++) {
            bool selected = r == parameterEditor.parameterRow && c == parameterEditor.parameterColumn;
            if (selected && !selectedShown) continue;
            const ParameterCell& cell = row.cells[c];
            const char* text =
                cell.victoryWords ? victoryText(*cell.value, words) : decimalText(*cell.value, number);
            printText(cell.x, row.y, fontSlot, text);
        }
    }
}
