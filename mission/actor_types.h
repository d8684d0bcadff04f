#pragma once
// The 64 actor types: their names, which are computers, and the picture of each in eight directions;
// and where an object stored at a map cell is drawn on the screen.
#include "mission/mission.h"

#include <cstdint>

constexpr int32_t actorTypeCount = 64;

// The name of a type 0..63; "UNKNOWN" for a type outside the table (only a damaged file holds one).
const char* actorTypeName(ActorType type);

// True for the workstations, the laptop, the docking station, the printers, the CD tower and the
// servers (types 5 to 15).
bool isComputerType(ActorType type);

// The picture direction 0..7 of an angle in 1024ths of a turn: the nearest eighth.
int32_t actorDirectionIndex(int32_t angle);

// The angle turned by `by` 1024ths of a turn, kept to 0..1023. Unsigned, so a damaged file's angle
// wraps instead of overflowing; the low ten bits are what two's complement gives.
int32_t turnedAngle(int32_t angle, int32_t by);

// Draws the type's picture in direction 0..7 with its hot spot at (x, y), clipped; type 62 is one
// pixel of colour 6. Types without a picture, and types outside 0..63, draw nothing.
void drawActor(int32_t x, int32_t y, ActorType type, int32_t direction);

// The cells whose objects are drawn for a view, worked out once per frame, so that a walk over
// thousands of slots tests each cell with two subtractions (objectCellWindow, objects/object_screen.h).
struct ObjectCellWindow {
    int64_t firstX, firstY; // the first cell column and row in the window
    uint64_t columns, rows; // how many follow
};

// True when cell (cellX, cellY) lies in the window.
inline bool cellInWindow(const ObjectCellWindow& cells, int32_t cellX, int32_t cellY) {
    return uint64_t(int64_t(cellX) - cells.firstX) < cells.columns &&
           uint64_t(int64_t(cellY) - cells.firstY) < cells.rows;
}

// The picture coordinate at which an object at a cell coordinate is drawn: the centre of its block.
int64_t objectCellCentre(int32_t cell);

// The screen point of an object at cell (cellX, cellY) seen from the view origin (viewX, viewY): the
// centre of the cell, less the view origin. True when it lies in the window in which objects are drawn
// (-16 <= x < 336, -16 <= y < 216). The editor's own view is objectScreenPoint (objects/object_screen.h).
bool objectScreenPointFrom(int32_t cellX, int32_t cellY, int32_t viewX, int32_t viewY, int32_t* screenX,
                           int32_t* screenY);
