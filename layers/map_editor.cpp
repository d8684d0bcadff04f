#include "layers/map_editor.h"

#include "editor/editor_state.h"
#include "editor/overlay_text.h"
#include "layers/layer_geometry.h"
#include "layers/layer_options_page.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "render/sprites.h"
#include "render/text.h"

namespace {

constexpr SpriteRef firstCornerMarker = spriteRef(editorSlot, 2);
constexpr SpriteRef secondCornerMarker = spriteRef(editorSlot, 3);

uint16_t* cellAt(Layer& layer, int32_t x, int32_t y) {
    return layer.cells + size_t(y) * size_t(layer.header.xSize) + size_t(x);
}

// The cursor cell was worked out for the layer current at the start of the frame; after 1 or 2 it
// may lie outside the layer now current, and then it names no cell.
bool cursorInside(const LayerHeader& header) {
    return layerEdit.cursorCellX < header.xSize && layerEdit.cursorCellY < header.ySize;
}

bool cornerOutside(const LayerHeader& header) {
    const MapSelection& s = mapSelection;
    return s.x1 >= header.xSize || s.x2 >= header.xSize || s.y1 >= header.ySize || s.y2 >= header.ySize;
}

void advanceMark() {
    MapSelection& s = mapSelection;
    switch (s.markState) {
    case markNone:
        s.x1 = s.x2 = layerEdit.cursorCellX;
        s.y1 = s.y2 = layerEdit.cursorCellY;
        s.markState = markFirstCorner;
        break;
    case markFirstCorner:
        s.x2 = layerEdit.cursorCellX;
        s.y2 = layerEdit.cursorCellY;
        s.markState = s.x2 < s.x1 || s.y2 < s.y1 ? markNone : markArea;
        break;
    case markArea:
        s.markState = markNone;
        break;
    }
}

// The copy lands at the cursor cell. On a layer that wraps both ways it continues across the edges;
// otherwise the entries that fall outside are skipped and the rest keep their places.
void paste(Layer& layer) {
    const MapSelection& s = mapSelection;
    const LayerHeader& header = layer.header;
    const bool wraps = (header.xWrap & header.yWrap) != 0;
    const int64_t cx = layerEdit.cursorCellX, cy = layerEdit.cursorCellY;
    const uint16_t* entry = mission.workArea;
    for (int32_t r = 0; r < s.copyHeight; r++) {
        for (int32_t c = 0; c < s.copyWidth; c++, entry++) {
            int64_t x = cx + c, y = cy + r;
            if (wraps) {
                x %= header.xSize;
                y %= header.ySize;
            } else if (x >= header.xSize || y >= header.ySize) {
                continue;
            }
            *cellAt(layer, int32_t(x), int32_t(y)) = *entry;
        }
    }
}

void fillArea(Layer& layer) {
    const MapSelection& s = mapSelection;
    for (int32_t y = s.y1; y <= s.y2; y++)
        for (int32_t x = s.x1; x <= s.x2; x++) *cellAt(layer, x, y) = uint16_t(layerEdit.selectedBlock);
}

// The top row of the area gets the selected block and the numbers after it, one per cell.
void numberTopRow(Layer& layer) {
    const MapSelection& s = mapSelection;
    for (int32_t x = s.x1; x <= s.x2; x++)
        *cellAt(layer, x, s.y1) = uint16_t(layerEdit.selectedBlock + (x - s.x1));
}

void copyArea(Layer& layer) {
    MapSelection& s = mapSelection;
    s.copyWidth = s.x2 - s.x1 + 1;
    s.copyHeight = s.y2 - s.y1 + 1;
    uint16_t* entry = mission.workArea;
    for (int32_t y = s.y1; y <= s.y2; y++)
        for (int32_t x = s.x1; x <= s.x2; x++) *entry++ = *cellAt(layer, x, y);
    s.copyBufferFull = true;
}

// Everything that needs cells: the mouse, G, T and the marked area's keys.
void editCurrentLayer(Layer& layer, ScanCode key) {
    const LayerHeader& header = layer.header;
    const bool inside = cursorInside(header);
    if ((editor.mouseButtons & leftButton) && inside)
        *cellAt(layer, layerEdit.cursorCellX, layerEdit.cursorCellY) = uint16_t(layerEdit.selectedBlock);
    if (key == keyG && inside)
        layerEdit.selectedBlock = *cellAt(layer, layerEdit.cursorCellX, layerEdit.cursorCellY);
    if (key == keyT && mapSelection.copyBufferFull) paste(layer);
    if ((editor.mouseButtons & rightButton) && !(editor.previousMouseButtons & rightButton)) advanceMark();
    if (cornerOutside(header)) mapSelection.markState = markNone;
    if (mapSelection.markState == markArea) {
        if (key == keyF) fillArea(layer);
        if (key == keyB) numberTopRow(layer);
        if (key == keyP) copyArea(layer);
    }
}

} // namespace

void mapEditorFrame() {
    const ScanCode key = editor.key;
    if (key == key1 || key == key2) {
        layerEdit.currentLayer = key == key1 ? 0 : 1;
        mapSelection.markState = markNone;
    }
    Layer& layer = mission.layers[layerEdit.currentLayer];
    if (layerEditable(layer.header) && layer.cells && mission.workArea) editCurrentLayer(layer, key);
    if (key == key3) layerEdit.layerVisible[0] = !layerEdit.layerVisible[0];
    if (key == key4) layerEdit.layerVisible[1] = !layerEdit.layerVisible[1];
    if (key == keyO) layerOptionsPage();
}

void drawMapEditorOverlay() {
    printText(220, 8, fontSlot, "MAP EDITOR");
    const MapSelection& s = mapSelection;
    int32_t x, y;
    if (s.markState != markNone) {
        cellScreenPosition(s.x1, s.y1, &x, &y);
        drawSprite(x, y, firstCornerMarker);
    }
    if (s.markState == markArea) {
        cellScreenPosition(s.x2, s.y2, &x, &y);
        drawSprite(x, y, secondCornerMarker);
        printNumber(240, 170, "XSIZE:%d", s.x2 - s.x1 + 1);
        printNumber(240, 180, "YSIZE:%d", s.y2 - s.y1 + 1);
    }
}
