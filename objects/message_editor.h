#pragma once
// The message editor (mode 8): types the briefing and the victory text, ten lines each, adding and
// removing characters only at the end of the current line.
#include <cstdint>

constexpr int32_t textLinesShown = 10;
constexpr int32_t typedLineLimit = 40; // typing stops here; longer lines from a file can be shortened

struct MessageEditorState {
    int32_t showVictoryText = 0; // 0 the briefing, 1 the victory text
    int32_t textRow = 0;         // 0..9
    int32_t textColumn = 0;      // the current line's length, measured before the frame's change
    uint32_t textBlink = 0;      // frames of this mode; bit 4 shows the text cursor
};

extern MessageEditorState messageEditor;

// Start-up values: line 0 of the briefing.
void resetMessageEditor();

// One frame of the mode: Tab and the arrows choose the line, the typed character changes it.
void editTexts();
// The title, the ten lines of the shown text with the blinking cursor, and the row and column.
void drawTextOverlay();
