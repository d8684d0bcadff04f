#pragma once
// A picture being drawn: palette indices with transparency, a size and a hot spot. Every frame and
// block of the datakit is drawn into one of these and then encoded in the editor's formats.
#include "render/picture_encoding.h"

#include <cstdint>
#include <vector>

constexpr int transparent = transparentPixel;

Picture makePicture(int width, int height, int hotX, int hotY, int fill = transparent);
Picture centredPicture(int width, int height); // hot spot in the middle

int pixelAt(const Picture& picture, int x, int y);         // transparent outside
void setPixel(Picture& picture, int x, int y, int colour); // ignored outside
void fillRect(Picture& picture, int x, int y, int width, int height, int colour);
void frameRect(Picture& picture, int x, int y, int width, int height, int colour);
void drawLineOn(Picture& picture, int x1, int y1, int x2, int y2, int colour);
// Copies the opaque pixels of source so that its top-left corner lands on (x, y).
void stamp(Picture& target, const Picture& source, int x, int y);

// One character of a pixel map and the colour it stands for.
struct MapKey {
    char symbol;
    int colour;
};

// A picture from rows of characters; '.' and ' ' are transparent, the others come from keys.
// Unknown characters are an error in the art: they abort the datakit with a message.
Picture pictureFromMap(const char* const* rows, int rowCount, const MapKey* keys, int keyCount, int hotX,
                       int hotY);

// Draws a dark edge on every transparent pixel that touches an opaque one (left, right, above,
// below), so pictures stand out on any floor.
void addOutline(Picture& picture, int colour);
// Draws a shadow one pixel to the right and below the opaque pixels, on the transparent pixels inside
// the picture, so light shapes read on light floors.
void addShadow(Picture& picture, int colour);

// Mirror and rotation by quarter turns, for blocks that come in several orientations.
Picture mirroredX(const Picture& picture);
Picture rotatedQuarter(const Picture& picture); // clockwise
