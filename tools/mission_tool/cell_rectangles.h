#pragma once
// Changed cells of a grid gathered into rectangles, so a diff names a changed room as one area.
#include <cstdint>
#include <vector>

struct CellRectangle {
    int32_t left, top, right, bottom; // inclusive
};

// Covers every nonzero cell of the columns x rows grid with rectangles that hold only nonzero cells:
// each starts at the first uncovered cell in reading order and grows right, then down, as far as the
// cells allow. The same grid always gives the same rectangles.
std::vector<CellRectangle> cellRectangles(const std::vector<uint8_t>& changed, int32_t columns, int32_t rows);
