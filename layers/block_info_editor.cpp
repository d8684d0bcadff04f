#include "layers/block_info_editor.h"

#include "editor/editor_state.h"
#include "layers/layer_geometry.h"
#include "mission/mission.h"
#include "render/sprites.h"
#include "render/text.h"

#include <cstring>

BlockInfoEditorState blockInfoEditor;

void resetBlockInfoEditor() {
    blockInfoEditor = {};
}

namespace {

static_assert(sizeof(BlockInfo) == blockInfoBytes);

// Eight grids side by side, one per flag bit: grid k starts at x = 8 + 24 k, each of its 4 x 4
// sub-cells 4 pixels square, with an 8-pixel gap before the next grid. The mouse is read with the
// same geometry as the drawing.
constexpr int32_t gridLeft = 8;
constexpr int32_t gridTop = 32;
constexpr int32_t gridStep = 24;
constexpr int32_t gridSide = 16;
constexpr int32_t subCellSide = 4;
constexpr int32_t flagCount = 8;

constexpr SpriteRef bitSetPicture = spriteRef(editorSlot, 5);
constexpr SpriteRef bitClearPicture = spriteRef(editorSlot, 6);

const char* const bitLabels[flagCount] = {"BIT0", "BIT1", "BIT2", "BIT3", "BIT4", "BIT5", "BIT6", "BIT7"};

// The selected block's info; null while there is no table. The block selection keeps the selected
// block within 0 to blockCount, the table's extent; a number outside it names no entry.
BlockInfo* selectedInfo() {
    int32_t block = layerEdit.selectedBlock;
    if (!mission.blockInfo || block < 0 || block > mission.blockCount) return nullptr;
    return &mission.blockInfo[block];
}

void editBitUnderPointer(BlockInfo& info) {
    const int32_t px = editor.cursorX, py = editor.cursorY;
    if (py < gridTop || py >= gridTop + gridSide) return;
    if (px < gridLeft || px >= gridLeft + flagCount * gridStep) return;
    const int32_t bit = (px - gridLeft) / gridStep;
    const int32_t offset = (px - gridLeft) % gridStep;
    if (offset >= gridSide) return; // the gap between two grids
    const int32_t column = offset / subCellSide;
    const int32_t row = (py - gridTop) / subCellSide;
    uint8_t& flags = info.quarter[row * 4 + column];
    if (editor.mouseButtons & leftButton) flags = uint8_t(flags | 1u << bit);
    if (editor.mouseButtons & rightButton) flags = uint8_t(flags & ~(1u << bit));
}

} // namespace

void blockInfoEditorFrame() {
    if (BlockInfo* info = selectedInfo()) {
        if (editor.key == keyC) std::memset(info->quarter, 0, blockInfoBytes);
        if (editor.key == keyP) std::memcpy(blockInfoEditor.copyBuffer, info->quarter, blockInfoBytes);
        if (editor.key == keyT) std::memcpy(info->quarter, blockInfoEditor.copyBuffer, blockInfoBytes);
        editBitUnderPointer(*info);
    }
}

void drawBlockInfoOverlay() {
    printText(220, 8, fontSlot, "BLOCKINFO EDITOR");
    const BlockInfo* info = selectedInfo();
    if (!info) return;
    for (int32_t bit = 0; bit < flagCount; bit++) {
        const int32_t x = gridLeft + gridStep * bit;
        printText(x, 56, fontSlot, bitLabels[bit]);
        printText(x, 66, fontSlot, blockFlagLabels[bit]);
    }
    for (int32_t row = 0; row < 4; row++)
        for (int32_t column = 0; column < 4; column++) {
            const uint8_t flags = info->quarter[row * 4 + column];
            for (int32_t bit = 0; bit < flagCount; bit++)
                drawSprite(gridLeft + gridStep * bit + subCellSide * column, gridTop + subCellSide * row,
                           (flags >> bit & 1) ? bitSetPicture : bitClearPicture);
        }
}
