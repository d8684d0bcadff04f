/*
 * Builds and edits row-major grids of 16-bit palette indices that carry a hot spot. pixelAt and
 * setPixel are the only bounds-checked accessors, and every drawing helper here writes through
 * setPixel, so anything drawn off the edge is clipped silently. pictureFromMap turns rows of
 * characters into pixels. addOutline and addShadow read from a copy, so the pixels they add never
 * feed further edges. mirroredX and rotatedQuarter build new pictures and move the hot spot along
 * with the pixels.
 */
#include "tools/datakit/picture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

Picture makePicture(int width, int height, int hotX, int hotY, int fill) {
    Picture p;
    p.width = width;
    p.height = height;
    p.hotX = hotX;
    p.hotY = hotY;
    // The pixel count is computed in size_t, so width times height is not done in int. Each pixel
    // starts as fill, which is transparent by default.
    p.pixels.assign(size_t(width) * size_t(height), int16_t(fill));
    return p;
}

Picture centredPicture(int width, int height) {
    // Integer halves: a 7 x 7 picture gets its hot spot at (3, 3), the middle pixel, and a 16 x 16
    // one gets (8, 8).
    return makePicture(width, height, width / 2, height / 2);
}

int pixelAt(const Picture& p, int x, int y) {
    // Reading outside the picture reports transparent, which lets addOutline and addShadow probe
    // neighbours at the edges without checks of their own.
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return transparent;
    // Row-major layout: pixel (x, y) sits at y * width + x.
    return p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
}

void setPixel(Picture& p, int x, int y, int colour) {
    // Writes outside the picture are dropped, so callers may pass rectangles, lines and stamps
    // that hang off the edge.
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = int16_t(colour);
}

void fillRect(Picture& p, int x, int y, int width, int height, int colour) {
    // A width or height of zero or less draws nothing, since the loops never start.
    for (int j = y; j < y + height; j++)
        for (int i = x; i < x + width; i++) setPixel(p, i, j, colour);
}

void frameRect(Picture& p, int x, int y, int width, int height, int colour) {
    // Four one-pixel strips: the top row, the bottom row, the left column and the right column.
    // The corners are painted twice, and a rectangle one pixel high paints its single row twice.
    fillRect(p, x, y, width, 1, colour);
    fillRect(p, x, y + height - 1, width, 1, colour);
    fillRect(p, x, y, 1, height, colour);
    fillRect(p, x + width - 1, y, 1, height, colour);
}

void drawLineOn(Picture& p, int x1, int y1, int x2, int y2, int colour) {
    // The walk follows the longer axis one pixel per step, so a line from (0, 0) to (4, 2) takes
    // steps = 4 and sets 5 pixels.
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int steps = dx > dy ? dx : dy;
    // When both ends are the same there is one pixel, which also avoids dividing by zero below.
    if (steps == 0) {
        setPixel(p, x1, y1, colour);
        return;
    }
    for (int i = 0; i <= steps; i++) {
        // Rounded to the nearest pixel, halves away from the start, so lines are symmetric.
        int num = 2 * (x2 - x1) * i + (x2 > x1 ? steps : -steps);
        // Example from (0, 0) to (4, 2): steps is 4, and the y numerators 4, 8, 12, 16, 20 divided
        // by 8 give y = 0, 1, 1, 2, 2. C++ division truncates toward zero, so the -steps offset
        // makes lines going to lower coordinates round the same way.
        int x = x1 + num / (2 * steps);
        num = 2 * (y2 - y1) * i + (y2 > y1 ? steps : -steps);
        int y = y1 + num / (2 * steps);
        setPixel(p, x, y, colour);
    }
}

void stamp(Picture& target, const Picture& source, int x, int y) {
    for (int j = 0; j < source.height; j++)
        for (int i = 0; i < source.width; i++) {
            // Only non-transparent source pixels are copied. Target pixels under transparent ones
            // keep their colour, and parts that land outside the target are clipped by setPixel.
            int c = pixelAt(source, i, j);
            if (c != transparent) setPixel(target, x + i, y + j, c);
        }
}

Picture pictureFromMap(const char* const* rows, int rowCount, const MapKey* keys, int keyCount, int hotX,
                       int hotY) {
    // The width is the longest row, so shorter rows leave their tail transparent.
    int width = 0;
    for (int j = 0; j < rowCount; j++) {
        int length = int(std::strlen(rows[j]));
        if (length > width) width = length;
    }
    // The picture starts fully transparent, the default fill, so skipped symbols need no write.
    Picture p = makePicture(width, rowCount, hotX, hotY);
    for (int j = 0; j < rowCount; j++) {
        for (int i = 0; rows[j][i]; i++) {
            char symbol = rows[j][i];
            if (symbol == '.' || symbol == ' ') continue;
            // A linear search through the keys; if a symbol is listed twice, the first key wins.
            int k = 0;
            while (k < keyCount && keys[k].symbol != symbol) k++;
            if (k == keyCount) {
                std::fprintf(stderr, "qarn-datakit: pixel map symbol '%c' has no colour\n", symbol);
                // An unknown symbol ends the whole process after printing the message on stderr.
                std::abort();
            }
            setPixel(p, i, j, keys[k].colour);
        }
    }
    return p;
}

void addOutline(Picture& p, int colour) {
    // Neighbours are read from an unchanged copy, so outline pixels added in this pass do not
    // spawn more outline, and the edge stays one pixel thick.
    Picture source = p;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            if (pixelAt(source, x, y) != transparent) continue;
            // Only the four side neighbours count: a transparent pixel that touches opaque art
            // only diagonally stays transparent.
            if (pixelAt(source, x - 1, y) != transparent || pixelAt(source, x + 1, y) != transparent ||
                pixelAt(source, x, y - 1) != transparent || pixelAt(source, x, y + 1) != transparent)
                setPixel(p, x, y, colour);
        }
}

void addShadow(Picture& p, int colour) {
    Picture source = p;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            if (pixelAt(source, x, y) != transparent) continue;
            // A pixel becomes shadow when the pixel to its left, above it, or above-left is
            // opaque, which puts the shadow down and to the right of the art. Shadow that would
            // fall past the right or bottom edge is lost.
            if (pixelAt(source, x - 1, y) != transparent || pixelAt(source, x, y - 1) != transparent ||
                pixelAt(source, x - 1, y - 1) != transparent)
                setPixel(p, x, y, colour);
        }
}

Picture mirroredX(const Picture& p) {
    // The hot spot is mirrored with the pixels: in a picture 8 wide, hotX 2 becomes 8 - 1 - 2 = 5.
    Picture m = makePicture(p.width, p.height, p.width - 1 - p.hotX, p.hotY);
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) setPixel(m, p.width - 1 - x, y, pixelAt(p, x, y));
    return m;
}

Picture rotatedQuarter(const Picture& p) {
    // Width and height swap, and source (x, y) goes to (height - 1 - y, x), a clockwise quarter
    // turn; the hot spot follows the same mapping. Example: in a picture 4 wide and 2 high, pixel
    // (3, 0) lands at (1, 3) of the 2 x 4 result.
    Picture r = makePicture(p.height, p.width, p.height - 1 - p.hotY, p.hotX);
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) setPixel(r, p.height - 1 - y, x, pixelAt(p, x, y));
    return r;
}
