#include "layers/layer_options_page.h"

#include "editor/editor_state.h"
#include "editor/overlay_text.h"
#include "layers/layer_geometry.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "platform/ending.h"
#include "platform/present.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"

LayerOptionsState layerOptions = {};

void resetLayerOptions() {
    layerOptions = {};
}

namespace {

constexpr int32_t screenColumns = 20; // 320 pixels: the narrowest layer the page makes
constexpr int32_t screenRows = 13;    // 208 pixels: the lowest
constexpr SpriteRef rowCursor = spriteRef(editorSlot, 4);

// A size after a step, held within the 32-bit range however often the key is pressed.
int32_t stepped(int32_t size, int32_t by) {
    int64_t result = int64_t(size) + by;
    if (result > INT32_MAX) return INT32_MAX;
    if (result < INT32_MIN) return INT32_MIN;
    return int32_t(result);
}

// K, M and Right: a step up, or straight to one screen from an empty layer.
int32_t grown(int32_t size, int32_t by, int32_t oneScreen) {
    return size == 0 ? oneScreen : stepped(size, by);
}

// J, I and Left: a step down, and empty once below one screen.
int32_t shrunk(int32_t size, int32_t by, int32_t oneScreen) {
    int32_t result = stepped(size, -by);
    return result < oneScreen ? 0 : result;
}

} // namespace

void applyLayerOptionKey(ScanCode key, int32_t* xSize, int32_t* ySize) {
    int32_t& row = layerOptions.optionRow;
    switch (key) {
    case keyDown:
        row = row + 1 >= layerOptionRows ? 0 : row + 1;
        break;
    case keyUp:
        row = row - 1 < 0 ? layerOptionRows - 1 : row - 1;
        break;
    case keyI:
        *ySize = shrunk(*ySize, 10, screenRows);
        break;
    case keyM:
        *ySize = grown(*ySize, 10, screenRows);
        break;
    case keyJ:
        *xSize = shrunk(*xSize, 10, screenColumns);
        break;
    case keyK:
        *xSize = grown(*xSize, 10, screenColumns);
        break;
    case keyRight:
        if (row == 0) *xSize = grown(*xSize, 1, screenColumns);
        if (row == 1) *ySize = grown(*ySize, 1, screenRows);
        break;
    case keyLeft:
        if (row == 0 && *xSize != 0) *xSize = shrunk(*xSize, 1, screenColumns);
        if (row == 1 && *ySize != 0) *ySize = shrunk(*ySize, 1, screenRows);
        break;
    default:
        break;
    }
}

void drawLayerOptionsPage(int32_t xSize, int32_t ySize) {
    const LayerHeader& header = mission.layers[layerEdit.currentLayer].header;
    clearFrame(0);
    printNumberCentred(40, "LAYER %d OPTIONS", layerEdit.currentLayer + 1);
    printNumberCentred(60, "X SIZE %04d", xSize);
    printNumberCentred(70, "Y SIZE %04d", ySize);
    printNumberCentred(80, "X DIVISOR %03d", header.xDivisor);
    printNumberCentred(90, "Y DIVISOR %03d", header.yDivisor);
    printCentred(100, fontSlot, header.xWrap ? "X WRAP ON" : "X WRAP OFF");
    printCentred(110, fontSlot, header.yWrap ? "Y WRAP ON" : "Y WRAP OFF");
    drawSprite(100, 60 + 10 * layerOptions.optionRow, rowCursor);
}

void layerOptionsPage() {
    const int32_t layer = layerEdit.currentLayer;
    const LayerHeader& header = mission.layers[layer].header;
    int32_t xSize = header.xSize;
    int32_t ySize = header.ySize;
    for (;;) {
        waitFrame();
        ScanCode key = takeKey();
        if (key == keyEsc || key == keyEnter || quitRequested()) {
            // Esc applies the sizes just as Enter does; a size above 520 is refused by the resize. A
            // quit signal ends the page as Esc does, and the main loop then ends.
            if (xSize != header.xSize || ySize != header.ySize) resizeLayer(layer, xSize, ySize);
            dropMarkAndCopy();
            return;
        }
        applyLayerOptionKey(key, &xSize, &ySize);
        drawLayerOptionsPage(xSize, ySize);
        presentFrame();
    }
}
