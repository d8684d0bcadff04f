/*
 * Splits the nonzero cells of a row-major grid into rectangles greedily: a covered mask beside
 * changed keeps each cell in exactly one rectangle, and each uncovered nonzero cell met in reading
 * order starts a new rectangle.
 */
#include "tools/mission_tool/cell_rectangles.h"

#include <cstddef>

std::vector<CellRectangle> cellRectangles(const std::vector<uint8_t>& changed, int32_t columns,
                                          int32_t rows) {
    std::vector<CellRectangle> rectangles;
    std::vector<uint8_t> covered(changed.size(), 0);
    // A cell is open only when it is nonzero and not yet taken by an earlier rectangle; changed is
    // read at y * columns + x, so it needs at least columns x rows entries.
    auto open = [&](int32_t x, int32_t y) {
        size_t at = size_t(y) * size_t(columns) + size_t(x);
        return changed[at] && !covered[at];
    };
    for (int32_t y = 0; y < rows; y++)
        for (int32_t x = 0; x < columns; x++) {
            if (!open(x, y)) continue;
            int32_t right = x;
            while (right + 1 < columns && open(right + 1, y)) right++;
            int32_t bottom = y;
            // The rectangle grows down one whole row at a time, and only if every cell from x to
            // right is open. Example: row 0 open at 0..2 and row 1 open only at 0..1 give the
            // rectangle (0, 0)-(2, 0).
            for (bool whole = true; whole && bottom + 1 < rows;) {
                for (int32_t k = x; whole && k <= right; k++) whole = open(k, bottom + 1);
                if (whole) bottom++;
            }
            for (int32_t cy = y; cy <= bottom; cy++)
                for (int32_t cx = x; cx <= right; cx++)
                    covered[size_t(cy) * size_t(columns) + size_t(cx)] = 1;
            rectangles.push_back({x, y, right, bottom});
        }
    return rectangles;
}
