#include "objects/parameter_editor.h"

#include "editor/editor_state.h"
#include "editor/selection_keys.h"
#include "mission/mission.h"
#include "render/sprites.h"
#include "render/text.h"

namespace {

constexpr int32_t labelX = 8;
constexpr uint32_t blinkBit = 16; // 16 frames shown, 16 hidden
constexpr int32_t victoryWordsBytes = 80;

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

ParameterEditorState parameterEditor;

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
    const ParameterRow& row = parameterTable[size_t(s.parameterRow)];
    if (s.parameterColumn >= row.cellCount) s.parameterColumn = 0;
    if (s.parameterColumn < 0) s.parameterColumn = row.cellCount - 1;

    // The selected value is clamped every frame, key or not; a value loaded out of range is left
    // alone until it is selected.
    const ParameterCell& cell = row.cells[s.parameterColumn];
    *cell.value = stepSelection(*cell.value, editor.key, cell.minimum, cell.maximum);

    s.parameterBlink++;
}

void drawParameterOverlay() {
    for (const ParameterRow& row : parameterTable) printText(labelX, row.y, fontSlot, row.label);
    printText(150, 30, fontSlot, "PRACT EASY MEDIUM HARD INSANE");

    const bool selectedShown = (parameterEditor.parameterBlink & blinkBit) != 0;
    char number[12];
    char words[victoryWordsBytes];
    for (int32_t r = 0; r < parameterRowCount; r++) {
        const ParameterRow& row = parameterTable[size_t(r)];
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
