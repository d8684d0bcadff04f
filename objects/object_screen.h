#pragma once
// What the stairs, closet and lift editors share: where a map cell lies on the screen, and the command
// that moves the view to an object. Cell arithmetic is done in 64 bits and saturated, so a damaged
// file's coordinates land far off screen instead of overflowing.
#include "mission/actor_types.h"

#include <cstdint>

// cell * 16 + offset - view: the screen coordinate of a point offset pixels into a cell.
int32_t cellScreenCoordinate(int32_t cell, int32_t offset, int32_t view);

// The screen point of an object at cell (cellX, cellY) in the editor's view: objectScreenPointFrom
// (mission/actor_types.h) with the view origin of the frame. True when the object is drawn.
bool objectScreenPoint(int32_t cellX, int32_t cellY, int32_t* screenX, int32_t* screenY);

// The cells whose objects objectScreenPoint puts in its window, for the view of this frame.
ObjectCellWindow objectCellWindow();

// Moves the view so that the top-left corner of cell (cellX, cellY) lies at the screen centre
// (160, 100). The frame is drawn with this view; the main loop clamps it from the next frame on.
void centreViewOnCell(int32_t cellX, int32_t cellY);
