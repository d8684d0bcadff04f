// missions/DEMO.blk: an office floor in 16 x 16 blocks. Floors, walls, windows, the lift and the
// stairs are raw blocks for the bottom layer; doors, furniture, machines, plants and cables are
// run-length blocks with transparent gaps, for the layer above, so the floor shows around them.
#include "tools/datakit/art.h"
#include "tools/datakit/palette_indices.h"
#include "tools/datakit/sketch.h"

#include <cstdint>

namespace {

using namespace colour;

constexpr int size = 16;

// A fixed hash of a pixel position, for textures that look random but never change.
uint32_t noise(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A texture: base shade of a ramp, with some pixels one shade lighter or darker.
Picture textured(int ramp, int base, uint32_t seed, int percentUp, int percentDown) {
    Picture p = makePicture(size, size, 0, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            int roll = int(noise(x, y, seed) % 100);
            int s = base + (roll < percentUp ? 1 : roll < percentUp + percentDown ? -1 : 0);
            setPixel(p, x, y, shade(ramp, s));
        }
    return p;
}

BlockSource raw(const Picture& p) {
    return {true, p};
}
BlockSource overlay(const Picture& p) {
    return {false, p};
}

// ---- Floors ----

Picture stoneTile(uint32_t seed, bool cracked) {
    Picture p = textured(stone, 5, seed, 6, 10);
    fillRect(p, 0, 15, 16, 1, shade(stone, 2));
    fillRect(p, 15, 0, 1, 16, shade(stone, 2));
    fillRect(p, 0, 0, 15, 1, shade(stone, 6));
    fillRect(p, 0, 0, 1, 15, shade(stone, 6));
    if (cracked) {
        const int crack[][2] = {{3, 4}, {4, 5}, {5, 5},  {6, 6},   {7, 7},
                                {7, 8}, {8, 9}, {10, 9}, {11, 10}, {9, 9}};
        for (const auto& c : crack) setPixel(p, c[0], c[1], shade(stone, 2));
    }
    return p;
}

Picture checkerLino() {
    Picture p = makePicture(size, size, 0, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            bool light = ((x / 8) + (y / 8)) % 2 == 0;
            int s = light ? 5 : 2;
            if (noise(x, y, 7) % 100 < 8) s += light ? -1 : 1;
            setPixel(p, x, y, shade(lino, s));
        }
    return p;
}

Picture carpet(int ramp, uint32_t seed, bool pattern) {
    Picture p = textured(ramp, 3, seed, 22, 22);
    if (pattern) {
        // A small diamond in the middle of each block, lining up into rows of dots.
        const int dots[][2] = {{7, 5}, {8, 5},  {6, 6}, {9, 6}, {5, 7},  {10, 7},
                               {5, 8}, {10, 8}, {6, 9}, {9, 9}, {7, 10}, {8, 10}};
        for (const auto& d : dots) setPixel(p, d[0], d[1], shade(ramp, 5));
        fillRect(p, 7, 7, 2, 2, shade(ramp, 1));
    }
    return p;
}

Picture woodPlanks() {
    Picture p = makePicture(size, size, 0, 0);
    for (int plank = 0; plank < 4; plank++) {
        int offset = (plank * 7) % 16; // the joints of neighbouring planks do not line up
        for (int y = plank * 4; y < plank * 4 + 4; y++)
            for (int x = 0; x < size; x++) {
                int s = 4 + (plank % 2);
                if (noise(x / 3, y, uint32_t(11 + plank)) % 100 < 30) s -= 1; // grain runs along the plank
                if (y == plank * 4 + 3) s = 2;                                // the seam below the plank
                if ((x + offset) % 16 == 0 && y != plank * 4 + 3) s = 2;
                setPixel(p, x, y, shade(wood, s));
            }
    }
    return p;
}

Picture raisedFloor() {
    Picture p = makePicture(size, size, 0, 0, shade(metal, 5));
    frameRect(p, 0, 0, 16, 16, shade(metal, 2));
    fillRect(p, 1, 1, 14, 1, shade(metal, 7));
    fillRect(p, 1, 1, 1, 14, shade(metal, 6));
    for (int y = 4; y < 13; y += 3)
        for (int x = 4; x < 13; x += 3) setPixel(p, x, y, shade(metal, 3));
    for (int c : {2, 13}) {
        setPixel(p, c, 2, shade(metal, 2));
        setPixel(p, c, 13, shade(metal, 2));
    }
    return p;
}

Picture smallTiles() {
    Picture p = makePicture(size, size, 0, 0, shade(greys, 14));
    for (int i = 3; i < size; i += 4) {
        fillRect(p, i, 0, 1, 16, shade(greys, 10));
        fillRect(p, 0, i, 16, 1, shade(greys, 10));
    }
    for (int y = 0; y < size; y += 4)
        for (int x = 0; x < size; x += 4) setPixel(p, x, y, shade(greys, 15));
    return p;
}

Picture doormat() {
    Picture p = textured(leather, 2, 5, 25, 25);
    frameRect(p, 0, 0, 16, 16, shade(leather, 0));
    for (int y = 3; y < 13; y += 2) fillRect(p, 3, y, 10, 1, shade(leather, 1));
    return p;
}

Picture concrete() {
    return textured(greys, 7, 23, 15, 20);
}

Picture liftFloor() {
    Picture p = makePicture(size, size, 0, 0, shade(metal, 4));
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            if ((x + y * 3) % 8 == 0 || (x * 3 + y) % 8 == 0) setPixel(p, x, y, shade(metal, 6)); // tread
    frameRect(p, 0, 0, 16, 16, shade(metal, 2));
    return p;
}

// ---- Walls ----
// A wall fills its block. Sides that face a floor get a dark edge and a bevel, lit from the top
// left like every picture of the datakit; inner corners get a notch.
enum Side { north = 1, east = 2, south = 4, west = 8 };
enum InnerCorner { northEast = 1, southEast = 2, southWest = 4, northWest = 8 };

void wallEdgePixel(Picture& p, int x, int y, int band, bool lit) {
    if (band == 0)
        setPixel(p, x, y, shade(greys, 2));
    else if (band == 1)
        setPixel(p, x, y, shade(wallBeige, lit ? 7 : 2));
    else if (band == 2)
        setPixel(p, x, y, shade(wallBeige, lit ? 6 : 3));
}

Picture wall(int openSides, int innerCorners) {
    Picture p = textured(wallBeige, 4, 31, 10, 8);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            // The nearest open side decides the pixel; lit sides are north and west.
            int best = 99;
            bool lit = false;
            if ((openSides & north) && y < best) best = y, lit = true;
            if ((openSides & west) && x < best) best = x, lit = true;
            if ((openSides & south) && 15 - y < best) best = 15 - y, lit = false;
            if ((openSides & east) && 15 - x < best) best = 15 - x, lit = false;
            if (best <= 2) wallEdgePixel(p, x, y, best, lit);
        }
    struct Corner {
        int flag, x, y, dx, dy;
        bool lit;
    };
    const Corner corners[] = {{northEast, 15, 0, -1, 1, false},
                              {southEast, 15, 15, -1, -1, false},
                              {southWest, 0, 15, 1, -1, false},
                              {northWest, 0, 0, 1, 1, true}};
    for (const Corner& c : corners) {
        if (!(innerCorners & c.flag)) continue;
        for (int j = 0; j < 3; j++)
            for (int i = 0; i < 3; i++) {
                int band = i > j ? i : j;
                wallEdgePixel(p, c.x + c.dx * i, c.y + c.dy * j, band, c.lit);
            }
    }
    return p;
}

// A window in a wall: glass across the middle with the sill and frame, the wall's edges kept.
Picture windowInWall(bool horizontal) {
    Picture p = wall(north | south, 0);
    for (int x = 0; x < size; x++) {
        fillRect(p, x, 6, 1, 4, shade(screenGlow, 6));
        setPixel(p, x, 5, shade(greys, 3));
        setPixel(p, x, 10, shade(greys, 3));
        if ((x + 2) % 5 == 0) setPixel(p, x, 7, white); // reflections
        if ((x + 4) % 5 == 0) setPixel(p, x, 8, shade(screenGlow, 7));
    }
    fillRect(p, 0, 6, 1, 4, shade(greys, 4));
    fillRect(p, 15, 6, 1, 4, shade(greys, 4));
    return horizontal ? p : rotatedQuarter(p);
}

// The lift's doors in a wall: two steel panels meeting in the middle and a call button.
Picture liftDoor(bool horizontal) {
    Picture p = wall(north | south, 0);
    fillRect(p, 1, 4, 14, 8, shade(metal, 5));
    frameRect(p, 1, 4, 14, 8, shade(metal, 2));
    fillRect(p, 2, 5, 12, 1, shade(metal, 7));
    fillRect(p, 7, 5, 2, 6, shade(metal, 3));
    setPixel(p, 7, 5, shade(metal, 1));
    setPixel(p, 8, 5, shade(metal, 1));
    setPixel(p, 14, 13, ledAmber);
    return horizontal ? p : rotatedQuarter(p);
}

// Stairs going down towards the bottom of the block: each step darker than the one above.
Picture stairsDown() {
    Picture p = makePicture(size, size, 0, 0);
    for (int step = 0; step < 4; step++) {
        int top = step * 4;
        fillRect(p, 0, top, 16, 4, shade(greys, 11 - step * 2));
        fillRect(p, 0, top, 16, 1, shade(greys, 13 - step * 2));
        fillRect(p, 0, top + 3, 16, 1, shade(greys, 8 - step * 2));
    }
    fillRect(p, 0, 0, 1, 16, shade(metal, 3));
    fillRect(p, 15, 0, 1, 16, shade(metal, 3));
    return p;
}

// ---- Overlays ----

Picture fromSketch(const Sketch& s, int eighths, bool edge = true) {
    Picture p = makePicture(size, size, 0, 0);
    drawSketch(s, p, 8.0f, 8.0f, eighths);
    if (edge) addOutline(p, outline);
    return p;
}

// A door in a gap of a wall that runs left to right; the jambs meet the walls on both sides.
Picture door(bool open, bool glass) {
    Picture p = makePicture(size, size, 0, 0);
    fillRect(p, 0, 4, 2, 8, shade(wallBeige, 2));
    fillRect(p, 14, 4, 2, 8, shade(wallBeige, 2));
    fillRect(p, 0, 4, 2, 1, shade(wallBeige, 6));
    fillRect(p, 14, 4, 2, 1, shade(wallBeige, 6));
    if (glass) {
        fillRect(p, 2, 7, 12, 2, shade(screenGlow, 6));
        fillRect(p, 2, 7, 12, 1, shade(screenGlow, 7));
        fillRect(p, 7, 6, 2, 4, shade(metal, 3));
        setPixel(p, 4, 7, white);
        setPixel(p, 11, 7, white);
    } else if (!open) {
        fillRect(p, 2, 6, 12, 4, shade(wood, 4));
        fillRect(p, 2, 6, 12, 1, shade(wood, 6));
        fillRect(p, 2, 9, 12, 1, shade(wood, 2));
        setPixel(p, 11, 10, shade(metal, 6));
        setPixel(p, 11, 5, shade(metal, 6));
    } else {
        // Swung open into the room below, with the path of its edge dotted on the floor.
        fillRect(p, 2, 6, 3, 10, shade(wood, 4));
        fillRect(p, 2, 6, 1, 10, shade(wood, 6));
        fillRect(p, 4, 6, 1, 10, shade(wood, 2));
        const int arc[][2] = {{13, 8}, {13, 10}, {12, 12}, {11, 13}, {9, 14}, {7, 15}};
        for (const auto& a : arc) setPixel(p, a[0], a[1], shade(greys, 4));
    }
    return p;
}

Picture rotatedTimes(Picture p, int quarters) {
    for (int i = 0; i < quarters; i++) p = rotatedQuarter(p);
    p.hotX = 0;
    p.hotY = 0;
    return p;
}

// One half of a desk two blocks wide; the other half is its mirror image.
Picture deskHalf(int things) {
    Picture p = makePicture(size, size, 0, 0);
    fillRect(p, 1, 2, 15, 11, shade(wood, 5));
    fillRect(p, 1, 2, 15, 1, shade(wood, 7));
    fillRect(p, 1, 2, 1, 11, shade(wood, 6));
    fillRect(p, 1, 12, 15, 1, shade(wood, 2));
    for (int x = 3; x < 16; x += 5) setPixel(p, x, 7, shade(wood, 4)); // grain
    if (things == 1) {
        // A monitor at the back facing the chair, its keyboard in front.
        fillRect(p, 4, 3, 9, 4, shade(greys, 3));
        fillRect(p, 4, 6, 9, 1, shade(screenGlow, 5));
        fillRect(p, 6, 2, 5, 1, shade(greys, 2));
        fillRect(p, 4, 9, 8, 2, shade(greys, 12));
        fillRect(p, 5, 9, 6, 1, shade(greys, 8));
        fillRect(p, 13, 9, 1, 2, shade(greys, 13));
    } else if (things == 2) {
        // Papers, a mug and a telephone.
        fillRect(p, 3, 4, 5, 6, paper);
        fillRect(p, 4, 5, 5, 6, shade(greys, 13));
        fillRect(p, 5, 6, 3, 1, shade(greys, 8));
        fillRect(p, 5, 8, 2, 1, shade(greys, 8));
        fillRect(p, 11, 4, 3, 3, white);
        setPixel(p, 12, 5, shade(leather, 2));
        fillRect(p, 10, 8, 4, 3, shade(greys, 2));
        fillRect(p, 10, 8, 4, 1, shade(greys, 5));
    }
    addOutline(p, outline);
    return p;
}

Picture chair(int direction) {
    Sketch s;
    for (int leg = 0; leg < 5; leg++) {
        static const float spokes[5][2] = {
            {0, -6}, {5.7f, -1.9f}, {3.5f, 4.9f}, {-3.5f, 4.9f}, {-5.7f, -1.9f}};
        addCapsule(s, 0, 0, spokes[leg][0] * 0.9f, spokes[leg][1] * 0.9f, 0.6f, shade(greys, 5));
    }
    addDisc(s, 0, 0.6f, 3.8f, 3.6f, shade(clothBlue, 3), 1.5f);
    addCapsule(s, -3.4f, -3.6f, 3.4f, -3.6f, 1.2f, shade(clothBlue, 1), 1.0f);
    addCapsule(s, -4.2f, -1.6f, -4.2f, 2.2f, 0.7f, shade(greys, 3));
    addCapsule(s, 4.2f, -1.6f, 4.2f, 2.2f, 0.7f, shade(greys, 3));
    return fromSketch(s, direction);
}

Picture pottedPlant(int kind) {
    Sketch s;
    addDisc(s, 0, 0, 4.2f, 4.2f, shade(clothOrange, 2), 1.5f);
    addDisc(s, 0, 0, 3.2f, 3.2f, shade(leather, 1));
    int leaves = kind == 0 ? 7 : kind == 1 ? 5 : 9;
    float reach = kind == 0 ? 7.2f : kind == 1 ? 4.8f : 6.4f;
    for (int i = 0; i < leaves; i++) {
        float a = 6.2831853f * float(i) / float(leaves) + 0.4f * float(kind);
        static const float unitCircle[9][2] = {{0, 1},          {0.78f, 0.62f},  {0.97f, -0.22f},
                                               {0.43f, -0.9f},  {-0.43f, -0.9f}, {-0.97f, -0.22f},
                                               {-0.78f, 0.62f}, {0.34f, 0.94f},  {-0.34f, 0.94f}};
        (void)a;
        float cu = unitCircle[i % 9][0], cv = unitCircle[i % 9][1];
        addCapsule(s, cu * 1.0f, cv * 1.0f, cu * reach, cv * reach, kind == 2 ? 1.0f : 1.4f,
                   shade(plant, 3 + (i % 3)), 1.5f);
    }
    addDisc(s, 0, 0, 1.6f, 1.6f, shade(plant, 6));
    return fromSketch(s, 0);
}

// Two cables side by side through the block, from the middle of one side to another; in a bend
// the inner cable keeps to the inside, so neighbouring blocks join up.
Picture cables(int sides) {
    Picture p = makePicture(size, size, 0, 0);
    auto strand = [&p](int x, int y, int width, int height) {
        fillRect(p, x, y, width, height, shade(clothBlue, 5));
        if (width > height)
            fillRect(p, x, y, width, 1, shade(clothBlue, 7));
        else
            fillRect(p, x, y, 1, height, shade(clothBlue, 7));
    };
    for (int lane = 0; lane < 2; lane++) {
        int a = 5 + 4 * lane, b = 9 - 4 * lane; // the lane's column or row, and its partner in a bend
        if (sides == (north | south))
            strand(a, 0, 2, 16);
        else if (sides == (east | west))
            strand(0, a, 16, 2);
        else {
            // The column of the upright part and the row of the level part of this lane.
            int column = a;
            int row = ((sides & north) != 0) == ((sides & west) != 0) ? a : b;
            if (sides & north)
                strand(column, 0, 2, row + 2);
            else
                strand(column, row, 2, 16 - row);
            if (sides & west)
                strand(0, row, column + 2, 2);
            else
                strand(column, row, 16 - column, 2);
        }
    }
    addOutline(p, outline);
    return p;
}

Picture serverRack(bool frontDown) {
    Picture p = makePicture(size, size, 0, 0);
    fillRect(p, 1, 1, 14, 14, shade(greys, 1));
    fillRect(p, 1, 1, 14, 1, shade(greys, 4));
    for (int y = 3; y < 12; y += 2) fillRect(p, 3, y, 10, 1, shade(greys, 0));
    fillRect(p, 1, 13, 14, 2, shade(greys, 3));
    for (int x = 3; x < 13; x += 2) setPixel(p, x, 14, (x % 4 == 1) ? ledGreen : ledAmber);
    addOutline(p, outline);
    return frontDown ? p : rotatedTimes(p, 2);
}

Picture filingCabinet() {
    Picture p = makePicture(size, size, 0, 0);
    fillRect(p, 2, 1, 12, 12, shade(greys, 9));
    fillRect(p, 2, 1, 12, 1, shade(greys, 12));
    fillRect(p, 2, 12, 12, 3, shade(greys, 6));
    fillRect(p, 6, 13, 4, 1, shade(greys, 3));
    addOutline(p, outline);
    return p;
}

Picture bookshelf() {
    Picture p = makePicture(size, size, 0, 0);
    fillRect(p, 0, 1, 16, 7, shade(wood, 3));
    const int spines[] = {clothRed + 4, clothBlue + 4,   yellow + 5,      clothGreen + 4,
                          paper,        clothPurple + 4, clothOrange + 5, clothBlue + 2};
    for (int x = 1; x < 15; x++) {
        int book = (x * 5 + 3) % 8;
        fillRect(p, x, 2, 1, 5 - (x % 3 == 0 ? 1 : 0), spines[book]);
    }
    fillRect(p, 0, 1, 16, 1, shade(wood, 5));
    addOutline(p, outline);
    return p;
}

Picture waterCooler() {
    Sketch s;
    addBox(s, 0, 0, 4.5f, 4.5f, shade(greys, 13), 1.0f, 1.0f);
    addDisc(s, 0, 0.5f, 3.4f, 3.4f, shade(clothBlue, 5), 2.0f);
    addDisc(s, 0, 0.5f, 1.2f, 1.2f, shade(clothBlue, 7));
    addBox(s, 0, -4.0f, 2.0f, 0.7f, shade(greys, 3));
    return fromSketch(s, 0);
}

Picture copier(int half) {
    // A big copier over two blocks: left half, right half.
    Picture p = makePicture(32, size, 0, 0);
    fillRect(p, 2, 1, 28, 13, shade(beigeCase, 5));
    fillRect(p, 2, 1, 28, 1, shade(beigeCase, 7));
    fillRect(p, 4, 3, 16, 8, shade(greys, 4));
    fillRect(p, 5, 4, 14, 6, shade(greys, 6));
    fillRect(p, 22, 3, 6, 4, shade(greys, 2));
    fillRect(p, 23, 4, 3, 2, shade(phosphor, 6));
    setPixel(p, 27, 5, ledGreen);
    fillRect(p, 22, 9, 6, 4, paper);
    fillRect(p, 2, 13, 28, 1, shade(beigeCase, 2));
    addOutline(p, outline);
    Picture out = makePicture(size, size, 0, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) setPixel(out, x, y, pixelAt(p, x + half * size, y));
    return out;
}

Picture wasteBin() {
    Sketch s;
    addDisc(s, 0, 0, 3.6f, 3.6f, shade(greys, 6), 1.5f);
    addDisc(s, 0, 0, 2.6f, 2.6f, shade(greys, 2));
    addBox(s, 0.6f, -0.4f, 1.4f, 1.0f, paper);
    return fromSketch(s, 0);
}

Picture fireExtinguisher() {
    Sketch s;
    addDisc(s, 0, 0, 2.6f, 2.6f, shade(warning, 5), 2.0f);
    addBox(s, 0, 0.2f, 1.0f, 1.0f, shade(greys, 3));
    addCapsule(s, 0.6f, 0.2f, 3.6f, -2.6f, 0.5f, shade(greys, 1));
    return fromSketch(s, 0);
}

// A sofa two blocks wide, seat towards the bottom; the right half mirrors the left.
Picture sofaLeft() {
    Picture p = makePicture(size, size, 0, 0);
    fillRect(p, 1, 2, 15, 12, shade(clothBlue, 3));
    fillRect(p, 1, 2, 15, 3, shade(clothBlue, 2));
    fillRect(p, 1, 2, 3, 12, shade(clothBlue, 2));
    fillRect(p, 4, 5, 12, 8, shade(clothBlue, 4));
    fillRect(p, 4, 5, 12, 1, shade(clothBlue, 5));
    fillRect(p, 15, 5, 1, 8, shade(clothBlue, 3));
    addOutline(p, outline);
    return p;
}

// A round meeting table over four blocks; quarter q from the top left, clockwise.
Picture tableQuarter(int quarter) {
    Picture whole = makePicture(32, 32, 0, 0);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            float dx = float(x) + 0.5f - 16.0f, dy = float(y) + 0.5f - 16.0f;
            float d2 = dx * dx + dy * dy;
            if (d2 > 13.5f * 13.5f) continue;
            int s = 5;
            if (d2 > 12.0f * 12.0f)
                s = dx + dy < 0 ? 7 : 2; // the rim, lit from the top left
            else if (noise(x / 4, y, 41) % 100 < 15)
                s = 4;
            setPixel(whole, x, y, shade(wood, s));
        }
    addOutline(whole, outline);
    static const int corners[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    Picture p = makePicture(size, size, 0, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            setPixel(p, x, y, pixelAt(whole, x + corners[quarter][0], y + corners[quarter][1]));
    return p;
}

} // namespace

std::vector<BlockSource> demoBlocks() {
    std::vector<BlockSource> b;
    // 1..13: floors.
    b.push_back(raw(stoneTile(1, false)));
    b.push_back(raw(stoneTile(2, true)));
    b.push_back(raw(checkerLino()));
    b.push_back(raw(carpet(carpetBlue, 3, false)));
    b.push_back(raw(carpet(carpetBlue, 3, true)));
    b.push_back(raw(carpet(carpetGreen, 4, false)));
    b.push_back(raw(carpet(carpetGreen, 4, true)));
    b.push_back(raw(woodPlanks()));
    b.push_back(raw(rotatedTimes(woodPlanks(), 1)));
    b.push_back(raw(raisedFloor()));
    b.push_back(raw(smallTiles()));
    b.push_back(raw(doormat()));
    b.push_back(raw(concrete()));
    // 14..29: walls by the sides that face a floor (north 1, east 2, south 4, west 8), 14 + sides.
    for (int sides = 0; sides < 16; sides++) b.push_back(raw(wall(sides, 0)));
    // 30..33: walls with one inner corner: north-east, south-east, south-west, north-west.
    for (int corner = 1; corner <= 8; corner *= 2) b.push_back(raw(wall(0, corner)));
    // 34..35: windows; 36..38: the lift's doors and its floor; 39..42: stairs going down
    // towards south, west, north and east.
    b.push_back(raw(windowInWall(true)));
    b.push_back(raw(windowInWall(false)));
    b.push_back(raw(liftDoor(true)));
    b.push_back(raw(liftDoor(false)));
    b.push_back(raw(liftFloor()));
    for (int q = 0; q < 4; q++) b.push_back(raw(rotatedTimes(stairsDown(), q)));
    // 43..48: doors (closed, open, glass) in walls running across and up.
    for (int q = 0; q < 2; q++) {
        b.push_back(overlay(rotatedTimes(door(false, false), q)));
        b.push_back(overlay(rotatedTimes(door(true, false), q)));
        b.push_back(overlay(rotatedTimes(door(false, true), q)));
    }
    // 49..56: desks two blocks wide (bare, with a computer, with papers) and two blocks high.
    b.push_back(overlay(deskHalf(0)));
    b.push_back(overlay(mirroredX(deskHalf(0))));
    b.push_back(overlay(deskHalf(1)));
    b.push_back(overlay(mirroredX(deskHalf(2))));
    b.push_back(overlay(rotatedTimes(deskHalf(0), 1)));
    b.push_back(overlay(rotatedTimes(mirroredX(deskHalf(0)), 1)));
    b.push_back(overlay(rotatedTimes(deskHalf(1), 1)));
    b.push_back(overlay(rotatedTimes(mirroredX(deskHalf(2)), 1)));
    // 57..60: chairs facing north, east, south and west.
    for (int d = 0; d < 4; d++) b.push_back(overlay(chair(d * 2)));
    // 61..63: plants.
    for (int k = 0; k < 3; k++) b.push_back(overlay(pottedPlant(k)));
    // 64..69: cables: across, up, and the four bends.
    const int cableRuns[6] = {east | west,  north | south, north | east,
                              east | south, south | west,  west | north};
    for (int run : cableRuns) b.push_back(overlay(cables(run)));
    // 70..71: server racks, fronts down and up.
    b.push_back(overlay(serverRack(true)));
    b.push_back(overlay(serverRack(false)));
    // 72..80: the rest of the furniture.
    b.push_back(overlay(filingCabinet()));
    b.push_back(overlay(bookshelf()));
    b.push_back(overlay(waterCooler()));
    b.push_back(overlay(copier(0)));
    b.push_back(overlay(copier(1)));
    b.push_back(overlay(wasteBin()));
    b.push_back(overlay(fireExtinguisher()));
    b.push_back(overlay(sofaLeft()));
    b.push_back(overlay(mirroredX(sofaLeft())));
    // 81..84: a round meeting table over four blocks.
    for (int q = 0; q < 4; q++) b.push_back(overlay(tableQuarter(q)));
    for (BlockSource& block : b) {
        block.picture.hotX = 0;
        block.picture.hotY = 0;
    }
    return b;
}
