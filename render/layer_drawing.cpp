#include "render/tile_layer.h"

#include "render/block_set.h"
#include "render/clipped_drawing.h"
#include "render/primitives.h"

#include <cstdint>

namespace {

int64_t floorDivide(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The window positions from first to last (exclusive) whose blocks, size apart from origin, reach
// into the span [low, high): the others would draw nothing, so they are not visited at all.
void visibleRange(int64_t origin, int64_t size, int64_t count, int64_t low, int64_t high, int64_t* first,
                  int64_t* last) {
    *first = floorDivide(low - origin - size, size) + 1;
    *last = floorDivide(high - origin + size - 1, size);
    if (*first < 0) *first = 0;
    if (*last > count) *last = count;
}

} // namespace

int32_t scaledViewOffset(int32_t view, int32_t divisor) {
    if (divisor == 0) return 0;
    // In 64 bits, where the lowest view divided by -1 still fits; the result is never negative.
    int64_t offset = int64_t(view) / divisor;
    if (offset < 0) return 0;
    return offset > INT32_MAX ? INT32_MAX : int32_t(offset);
}

void drawLayer(const Layer& source, int32_t viewX, int32_t viewY, int32_t screenX, int32_t screenY,
               int32_t columns, int32_t rows) {
    if (!frameBuffer.ready) return;
    const LayerHeader& header = source.header;
    int64_t w = header.xSize;
    int64_t h = header.ySize;
    if (w == 0 || h == 0) return;
    // Sizes the cell buffer cannot hold are drawn as an empty layer.
    if (w < 0 || h < 0 || w * h > layerCapacity || !source.cells) return;
    int64_t bw = blockSet.blockWidth;
    int64_t bh = blockSet.blockHeight;
    if (bw == 0 || bh == 0) return;

    int64_t ox = scaledViewOffset(viewX, header.xDivisor);
    int64_t oy = scaledViewOffset(viewY, header.yDivisor);
    int64_t cx = ox / bw, fx = ox % bw;
    int64_t cy = oy / bh, fy = oy % bh;
    // A layer that does not wrap is held at its last position at the right and bottom edge.
    if (header.xWrap == 0 && cx + columns - 1 > w && w - (int64_t(columns) - 1) >= 0) {
        cx = w - (int64_t(columns) - 1);
        fx = bw - 1;
    }
    if (header.yWrap == 0 && cy + rows - 1 > h && h - (int64_t(rows) - 1) >= 0) {
        cy = h - (int64_t(rows) - 1);
        fy = bh - 1;
    }
    cx %= w;
    cy %= h;

    // Beyond its edges the layer repeats: cell columns and rows run on modulo the layer's size.
    int64_t originX = int64_t(screenX) - fx;
    int64_t originY = int64_t(screenY) - fy;
    int64_t firstColumn, lastColumn, firstRow, lastRow;
    const ClipWindow& clip = currentClipWindow();
    visibleRange(originX, bw, columns, clip.left, clip.right, &firstColumn, &lastColumn);
    visibleRange(originY, bh, rows, clip.top, clip.bottom, &firstRow, &lastRow);
    if (firstColumn >= lastColumn) return;
    int64_t startColumn = (cx + firstColumn) % w;
    int64_t cellRow = (cy + firstRow) % h;
    for (int64_t i = firstRow; i < lastRow; i++) {
        const uint16_t* cells = source.cells + cellRow * w;
        int64_t y = originY + i * bh;
        int64_t cellColumn = startColumn;
        for (int64_t j = firstColumn; j < lastColumn; j++) {
            drawBlockAt(originX + j * bw, y, cells[cellColumn]);
            if (++cellColumn == w) cellColumn = 0;
        }
        if (++cellRow == h) cellRow = 0;
    }
}
