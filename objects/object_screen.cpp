#include "objects/object_screen.h"

#include "layers/editor_state.h"
#include "objects/actor_types.h"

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
