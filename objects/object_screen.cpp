#include "objects/object_screen.h"

#include "editor/editor_state.h"
#include "mission/actor_types.h"

#include <algorithm>

namespace {

constexpr int64_t cellSize = 16;
constexpr int64_t screenCentreX = 160;
constexpr int64_t screenCentreY = 100;

int32_t saturate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

int32_t cellScreenCoordinate(int32_t cell, int32_t offset, int32_t view) {
    return saturate(int64_t(cell) * cellSize + offset - view);
}

void centreViewOnCell(int32_t cellX, int32_t cellY) {
    editor.viewX = saturate(int64_t(cellX) * cellSize - screenCentreX);
    editor.viewY = saturate(int64_t(cellY) * cellSize - screenCentreY);
}

bool objectScreenPoint(int32_t cellX, int32_t cellY, int32_t* screenX, int32_t* screenY) {
    return objectScreenPointFrom(cellX, cellY, editor.viewX, editor.viewY, screenX, screenY);
}

ObjectCellWindow objectCellWindow() {
    // A cell is in the window when -16 <= cell * 16 + 8 - view < 336, that is when cell * 16 lies in
    // [view - 24, view + 328): from the first multiple of 16 at or above the start, in whole cells.
    // The shifts round toward minus infinity, so a view left of the map works alike.
    auto firstCell = [](int64_t view, int64_t from) { return (view + from + cellSize - 1) >> 4; };
    int64_t firstX = firstCell(editor.viewX, -24), endX = firstCell(editor.viewX, 328);
    int64_t firstY = firstCell(editor.viewY, -24), endY = firstCell(editor.viewY, 208);
    return {firstX, firstY, uint64_t(endX - firstX), uint64_t(endY - firstY)};
}
