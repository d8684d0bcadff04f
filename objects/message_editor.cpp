#include "objects/message_editor.h"

#include "editor/editor_state.h"
#include "mission/mission.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t textX = 8;
constexpr int32_t firstLineY = 20;
constexpr int32_t lineSpacing = 8;
constexpr uint32_t blinkBit = 16; // 16 frames shown, 16 hidden
constexpr uint8_t cursorColour = 7;
constexpr int32_t cursorWidth = 4;
constexpr int32_t cursorHeight = 7;
constexpr uint8_t backspace = 8;
constexpr uint8_t enter = 13;
constexpr uint8_t firstPrintable = 32;

char* shownText() {
    return messageEditor.showVictoryText == 1 ? mission.texts.victory : mission.texts.briefing;
}

char* lineSlot(int32_t row) {
    return shownText() + lineSlotBytes * row;
}

// The line's length, never looking past its own slot.
int32_t lineLength(const char* line) {
    return int32_t(strnlen(line, lineSlotBytes));
}

} // namespace

MessageEditorState messageEditor;

void resetMessageEditor() {
    messageEditor = {};
}

void editTexts() {
    MessageEditorState& s = messageEditor;
    uint8_t typed = takeTypedChar();
    if (typed >= 'a' && typed <= 'z') typed = uint8_t(typed - 'a' + 'A');

    if (editor.key == keyTab) {
        s.showVictoryText ^= 1;
        s.textRow = 0;
    }
    if (editor.key == keyDown && s.textRow < textLinesShown - 1) s.textRow++;
    if (editor.key == keyUp && s.textRow > 0) s.textRow--;

    char* line = lineSlot(s.textRow);
    s.textColumn = lineLength(line);
    // The bytes after a line's text are zero, so removing and appending each touch one byte.
    if (typed == backspace && s.textColumn > 0) line[s.textColumn - 1] = 0;
    if (typed == enter) s.textRow = s.textRow == textLinesShown - 1 ? 0 : s.textRow + 1;
    // Stored as typed, "$" at the start of a line included: the mission file writer keeps such a
    // line from ending the text when it is read back.
    if (typed >= firstPrintable && s.textColumn < typedLineLimit) line[s.textColumn] = char(typed);

    s.textBlink++;
}

void drawTextOverlay() {
    const MessageEditorState& s = messageEditor;
    printText(textX, 0, fontSlot, s.showVictoryText == 1 ? "VICTORY MESSAGE" : "BRIEFING MESSAGE");

    const bool cursorShown = (s.textBlink & blinkBit) != 0;
    for (int32_t i = 0; i < textLinesShown; i++) {
        // Printed from a bounded copy, so a slot without its zero byte cannot run into the next.
        char line[lineSlotBytes];
        std::memcpy(line, lineSlot(i), lineSlotBytes);
        line[lineSlotBytes - 1] = 0;
        printText(textX, firstLineY + lineSpacing * i, fontSlot, line);
        if (i != s.textRow || !cursorShown) continue;
        // A rightward line leaves out its end point: seven of them fill a 4 x 7 block.
        TextPosition at = textState.end;
        for (int32_t k = 0; k < cursorHeight; k++)
            drawLine(at.x, at.y + k, at.x + cursorWidth, at.y + k, cursorColour);
    }

    char status[48];
    std::snprintf(status, sizeof status, "ROW %d COLUMN %d", int(s.textRow), int(s.textColumn));
    printText(textX, 180, fontSlot, status);
}
