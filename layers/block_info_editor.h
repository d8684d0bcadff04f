#pragma once
// The block-info editor (mode 1): the eight flags of each of the sixteen sub-cells of the selected block.
#include <cstdint>

constexpr int32_t blockInfoBytes = 16;

struct BlockInfoEditorState {
    uint8_t copyBuffer[blockInfoBytes] = {}; // apart from the map editor's; only P changes it
};

extern BlockInfoEditorState blockInfoEditor;

// Start-up values: a copy buffer of zeros.
void resetBlockInfoEditor();

// The mode 1 handler: while a block-info table exists, C, P and T and the mouse on the eight grids
// (left sets, then right clears, every frame a button is held).
void blockInfoEditorFrame();
// The title and, while a table exists, the eight grids of the selected block with their labels.
void drawBlockInfoOverlay();
