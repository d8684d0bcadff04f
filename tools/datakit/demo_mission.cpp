// The demo mission: the ground floor of a small office. Layer 1 holds the floors and walls, layer 2
// the doors and furniture over them; the block info says what each demo block is to the game; the
// mission places the player, computers, printers, servers, people and items, two lifts, two
// stairways and three network closets.
#include "tools/datakit/demo_mission.h"

#include "mission/block_info_file.h"
#include "mission/map_file.h"
#include "mission/mission.h"
#include "mission/mission_file.h"
#include "mission/parameter_fields.h"
#include "tools/datakit/art.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The floor plan, one character per cell:
//   '#' wall; 'w' 'W' a window in a wall running across or up; '=' '|' the lift's doors likewise;
//   'L' the lift's floor; 'v' '<' '^' '>' stairs going down towards the south, west, north, east;
//   'd' a closed door, 'o' an open one, 'x' a glass one (across or up by the walls beside it);
//   floors: 'l' lino, 'c' 'C' blue carpet plain and patterned, 'g' 'G' green carpet, 'p' 'P' wooden
//   planks across and up, 'r' raised floor, 't' small tiles, 'm' doormat, 'n' concrete, 's' 'k' stone
//   tiles whole and cracked.
const char* const floorPlan[] = {
    "####wwww#####wwwwww####wwww###wwwww##", //  0
    "#cccccccc#pppppppppp#CCCCCC#rrrrrrrr#", //  1
    "#cccccccc#pppppppppp#CCCCCC#rrrrrrrr#", //  2
    "Wcccccccc#pppppppppp#CCCCCC#rrrrrrrrW", //  3
    "Wcccccccc#pppppppppp#CCCCCC#rrrrrrrrW", //  4
    "#cccccccc#pppppppppp#CCCCCC#rrrrrrrr#", //  5
    "#cccccccc#pppppppppp#CCCCCC#rrrrrrrr#", //  6
    "####d#########x#######o########d#####", //  7
    "WlllllllllllllllllllllllllllllllllllW", //  8
    "WlllllllllllllllllllllllllllllllllllW", //  9
    "##=##lll#########ll##########ll######", // 10
    "#LLL#vvl#ggggggggggggggggggg#ttttttt#", // 11
    "#LLL#vvl#gGggggggggggggggggg#ttttttt#", // 12
    "#####vvl#ggggggggggggggggggg#ttttttt#", // 13
    "#######l#ggggggggggggggggggg#ttttttt#", // 14
    "#nnnnnnn#ggggggggggggggggggg####o####", // 15
    "#nnnnnnnoggggggggggggggggggg#ssss####", // 16
    "Wnnnnnnn#ggggggggggggggggggg#skss|LL#", // 17
    "Wnnnnnnn#ggggggggggggggggggg#ssss#LL#", // 18
    "#nnnnnnn#ggggggggggggggggggg#ssss####", // 19
    "#nnnnnnn#ggggggggggggggggggg#sssssks#", // 20
    "#nnnnnnn#ggggggggggggggggggg#ss^^sss#", // 21
    "Wnnnnnnn#ggggggggggggggggggg#ss^^sss#", // 22
    "#nnnnnnn#ggggggggggggggggggg#sssssss#", // 23
    "#nnnnnnn#ggggggggggggggggggg#sssmsss#", // 24
    "########wwwwww####wwwwww#####ww#x#ww#", // 25
};
constexpr int32_t planRows = int32_t(sizeof floorPlan / sizeof floorPlan[0]);
constexpr int32_t planColumns = 37;

// Demo block numbers (tools/datakit/block_art.cpp).
enum DemoBlock : uint16_t {
    stoneFloor = 1,
    crackedStoneFloor = 2,
    linoFloor = 3,
    blueCarpet = 4,
    blueCarpetPattern = 5,
    greenCarpet = 6,
    greenCarpetPattern = 7,
    planksAcross = 8,
    planksUp = 9,
    raisedFloor = 10,
    smallTiles = 11,
    doormatFloor = 12,
    concreteFloor = 13,
    wallBase = 14,            // 14 + the sides that face a floor: north 1, east 2, south 4, west 8
    wallInnerCornerBase = 30, // 30..33: one inner corner north-east, south-east, south-west, north-west
    windowAcross = 34,
    windowUp = 35,
    liftDoorAcross = 36,
    liftDoorUp = 37,
    liftFloor = 38,
    stairsSouth = 39, // 39..42 going down towards south, west, north, east
    doorAcross = 43,  // 43..45 closed, open, glass in a wall running across; 46..48 in one running up
    doorUp = 46,
    deskLeft = 49,
    deskRight = 50,
    deskComputerLeft = 51,
    deskPapersRight = 52,
    deskTop = 53,
    deskBottom = 54,
    deskComputerTop = 55,
    deskPapersBottom = 56,
    chairNorth = 57, // 57..60 facing north, east, south, west
    plantBase = 61,  // 61..63
    cableAcross = 64,
    cableUp = 65,
    cableNorthEast = 66,
    cableEastSouth = 67,
    cableSouthWest = 68,
    cableWestNorth = 69,
    rackFrontDown = 70,
    rackFrontUp = 71,
    filingCabinet = 72,
    bookshelf = 73,
    waterCooler = 74,
    copierLeft = 75,
    copierRight = 76,
    wasteBin = 77,
    fireExtinguisher = 78,
    sofaLeft = 79,
    sofaRight = 80,
    tableQuarterBase = 81, // 81..84 top left, top right, bottom right, bottom left
    demoBlockCount = 84,
};

char planAt(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= planColumns || row >= planRows) return '#';
    return floorPlan[row][column];
}

bool isWall(int32_t column, int32_t row) {
    char c = planAt(column, row);
    return c == '#' || c == 'w' || c == 'W' || c == '=' || c == '|';
}

// The wall block for a cell: its edges face the floors beside it; a wall closed on all four sides
// shows the inner corner of a floor touching it diagonally.
uint16_t wallBlock(int32_t column, int32_t row) {
    int32_t sides = (isWall(column, row - 1) ? 0 : 1) | (isWall(column + 1, row) ? 0 : 2) |
                    (isWall(column, row + 1) ? 0 : 4) | (isWall(column - 1, row) ? 0 : 8);
    if (sides) return uint16_t(wallBase + sides);
    const int32_t diagonal[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int32_t k = 0; k < 4; k++)
        if (!isWall(column + diagonal[k][0], row + diagonal[k][1])) return uint16_t(wallInnerCornerBase + k);
    return wallBase;
}

uint16_t bottomBlock(int32_t column, int32_t row) {
    switch (planAt(column, row)) {
    case '#':
        return wallBlock(column, row);
    case 'w':
        return windowAcross;
    case 'W':
        return windowUp;
    case '=':
        return liftDoorAcross;
    case '|':
        return liftDoorUp;
    case 'L':
        return liftFloor;
    case 'v':
        return stairsSouth;
    case '<':
        return stairsSouth + 1;
    case '^':
        return stairsSouth + 2;
    case '>':
        return stairsSouth + 3;
    case 'c':
        return blueCarpet;
    case 'C':
        return blueCarpetPattern;
    case 'g':
        return greenCarpet;
    case 'G':
        return greenCarpetPattern;
    case 'p':
        return planksAcross;
    case 'P':
        return planksUp;
    case 'r':
        return raisedFloor;
    case 't':
        return smallTiles;
    case 'm':
        return doormatFloor;
    case 'n':
        return concreteFloor;
    case 's':
        return stoneFloor;
    case 'k':
        return crackedStoneFloor;
    default:
        return linoFloor; // the corridor, and the floor under every door
    }
}

// The door of a door cell, across a wall that runs left to right or up it.
uint16_t doorBlock(int32_t column, int32_t row) {
    char c = planAt(column, row);
    int32_t kind = c == 'd' ? 0 : c == 'o' ? 1 : c == 'x' ? 2 : -1;
    if (kind < 0) return 0;
    bool across = isWall(column - 1, row) && isWall(column + 1, row);
    return uint16_t((across ? doorAcross : doorUp) + kind);
}

struct Placed {
    int32_t column, row;
    uint16_t block;
};

// The furniture of layer 2, room by room.
const Placed furniture[] = {
    // Office A: two desks with computers facing the window, chairs, cabinets, a plant and a bin.
    {2, 2, deskComputerLeft},
    {3, 2, deskPapersRight},
    {2, 3, chairNorth},
    {5, 2, deskComputerLeft},
    {6, 2, deskPapersRight},
    {6, 3, chairNorth},
    {1, 6, filingCabinet},
    {2, 6, filingCabinet},
    {8, 1, plantBase},
    {8, 6, wasteBin},
    {3, 5, deskLeft},
    {4, 5, deskRight},
    {3, 4, chairNorth + 2},
    // The meeting room: a round table with chairs all round, a shelf, a cooler and plants.
    {14, 3, tableQuarterBase},
    {15, 3, tableQuarterBase + 1},
    {15, 4, tableQuarterBase + 2},
    {14, 4, tableQuarterBase + 3},
    {14, 2, chairNorth + 2},
    {15, 2, chairNorth + 2},
    {14, 5, chairNorth},
    {15, 5, chairNorth},
    {13, 3, chairNorth + 1},
    {13, 4, chairNorth + 1},
    {16, 3, chairNorth + 3},
    {16, 4, chairNorth + 3},
    {11, 1, bookshelf},
    {12, 1, bookshelf},
    {19, 1, waterCooler},
    {10, 6, plantBase + 2},
    {19, 6, plantBase},
    // Office B: desks along the wall, a sofa and a shelf.
    {21, 2, deskComputerTop},
    {21, 3, deskPapersBottom},
    {22, 2, chairNorth + 3},
    {25, 1, deskComputerLeft},
    {26, 1, deskPapersRight},
    {25, 2, chairNorth},
    {23, 6, sofaLeft},
    {24, 6, sofaRight},
    {22, 1, bookshelf},
    {26, 6, plantBase + 1},
    // The server room: two rows of racks and the cables that feed them.
    {29, 2, rackFrontDown},
    {30, 2, rackFrontDown},
    {31, 2, rackFrontDown},
    {32, 2, rackFrontDown},
    {33, 2, rackFrontDown},
    {29, 5, rackFrontUp},
    {30, 5, rackFrontUp},
    {31, 5, rackFrontUp},
    {32, 5, rackFrontUp},
    {33, 5, rackFrontUp},
    {34, 3, cableAcross},
    {35, 3, cableSouthWest},
    {35, 4, cableWestNorth},
    {34, 4, cableAcross},
    {28, 3, cableAcross},
    {28, 4, cableAcross},
    {29, 3, cableAcross},
    {29, 4, cableAcross},
    {30, 3, cableAcross},
    {30, 4, cableAcross},
    {31, 3, cableAcross},
    {31, 4, cableAcross},
    {32, 3, cableAcross},
    {32, 4, cableAcross},
    {33, 3, cableAcross},
    {33, 4, cableAcross},
    {35, 6, fireExtinguisher},
    // The corridor.
    {1, 8, plantBase},
    {35, 9, plantBase + 2},
    {19, 8, waterCooler},
    {26, 9, wasteBin},
    // The open-plan office: three rows of desk pairs facing each other, with chairs.
    {11, 12, deskComputerLeft},
    {12, 12, deskPapersRight},
    {11, 13, deskLeft},
    {12, 13, deskRight},
    {15, 12, deskComputerLeft},
    {16, 12, deskPapersRight},
    {15, 13, deskLeft},
    {16, 13, deskRight},
    {19, 12, deskComputerLeft},
    {20, 12, deskPapersRight},
    {19, 13, deskLeft},
    {20, 13, deskRight},
    {23, 12, deskComputerLeft},
    {24, 12, deskPapersRight},
    {23, 13, deskLeft},
    {24, 13, deskRight},
    {11, 11, chairNorth + 2},
    {15, 11, chairNorth + 2},
    {20, 11, chairNorth + 2},
    {23, 11, chairNorth + 2},
    {12, 14, chairNorth},
    {16, 14, chairNorth},
    {19, 14, chairNorth},
    {24, 14, chairNorth},
    {11, 17, deskComputerLeft},
    {12, 17, deskPapersRight},
    {15, 17, deskComputerLeft},
    {16, 17, deskPapersRight},
    {19, 17, deskComputerLeft},
    {20, 17, deskPapersRight},
    {23, 17, deskComputerLeft},
    {24, 17, deskPapersRight},
    {11, 18, chairNorth},
    {16, 18, chairNorth},
    {19, 18, chairNorth},
    {24, 18, chairNorth},
    {11, 21, deskComputerTop},
    {11, 22, deskPapersBottom},
    {12, 21, chairNorth + 3},
    {15, 21, deskComputerTop},
    {15, 22, deskPapersBottom},
    {16, 22, chairNorth + 3},
    {20, 21, sofaLeft},
    {21, 21, sofaRight},
    {20, 23, tableQuarterBase},
    {21, 23, tableQuarterBase + 1},
    {21, 24, tableQuarterBase + 2},
    {20, 24, tableQuarterBase + 3},
    {9, 11, plantBase + 1},
    {26, 11, plantBase},
    {9, 24, plantBase + 2},
    {26, 24, plantBase + 1},
    {25, 20, bookshelf},
    {26, 20, bookshelf},
    {9, 15, filingCabinet},
    // The copy room.
    {1, 16, copierLeft},
    {2, 16, copierRight},
    {5, 16, copierLeft},
    {6, 16, copierRight},
    {1, 20, filingCabinet},
    {2, 20, filingCabinet},
    {3, 20, filingCabinet},
    {7, 20, wasteBin},
    {1, 18, bookshelf},
    // The kitchen.
    {29, 11, waterCooler},
    {35, 11, fireExtinguisher},
    {33, 14, wasteBin},
    {31, 12, tableQuarterBase},
    {32, 12, tableQuarterBase + 1},
    {32, 13, tableQuarterBase + 2},
    {31, 13, tableQuarterBase + 3},
    {30, 12, chairNorth + 1},
    {33, 13, chairNorth + 3},
    // The lobby: a sofa, plants, the reception desk.
    {29, 16, sofaLeft},
    {30, 16, sofaRight},
    {34, 21, deskTop},
    {34, 22, deskBottom},
    {35, 21, chairNorth + 3},
    {29, 24, plantBase + 1},
    {35, 24, plantBase},
    {35, 20, plantBase + 2},
    {29, 19, waterCooler},
    // The copy room's far end.
    {1, 24, filingCabinet},
    {2, 24, filingCabinet},
    {6, 22, plantBase + 1},
};

// ---- Block info ----

// What the game makes of each demo block: quarter by quarter, row by row.
BlockInfo infoOf(uint16_t n, const std::vector<BlockSource>& blocks) {
    BlockInfo info = {};
    auto setAll = [&info](uint8_t flags) {
        for (uint8_t& q : info.quarter) q = flags;
    };
    auto setQuarter = [&info](int32_t row, int32_t column, uint8_t flags) {
        info.quarter[4 * row + column] = flags;
    };
    // The quarters the picture covers at least half of, for furniture.
    auto covered = [&blocks, n](int32_t row, int32_t column) {
        const Picture& p = blocks[size_t(n) - 1].picture;
        int32_t opaque = 0;
        for (int32_t y = row * 4; y < row * 4 + 4; y++)
            for (int32_t x = column * 4; x < column * 4 + 4; x++)
                opaque += p.pixels[size_t(y) * 16 + size_t(x)] != transparentPixel;
        return opaque >= 8;
    };
    if (n >= wallBase && n < windowAcross) {
        setAll(blockObstacle | blockWall);
    } else if (n == windowAcross || n == windowUp || n == liftDoorAcross || n == liftDoorUp) {
        // The glass or the lift's doors in the middle two rows (or columns), wall on both sides.
        uint8_t middle = n <= windowUp ? blockObstacle | blockGlass : blockObstacle | blockDoor;
        for (int32_t i = 0; i < 4; i++)
            for (int32_t j = 0; j < 4; j++) {
                bool inMiddle = i == 1 || i == 2;
                uint8_t flags = inMiddle ? middle : blockObstacle | blockWall;
                if (n == windowAcross || n == liftDoorAcross)
                    setQuarter(i, j, flags);
                else
                    setQuarter(j, i, flags);
            }
    } else if (n >= stairsSouth && n < doorAcross) {
        setAll(blockStairs);
    } else if (n >= doorAcross && n < deskLeft) {
        // The jambs are wall; the leaf between them is the door: open, closed or glass.
        int32_t kind = (n - doorAcross) % 3;
        bool across = n < doorUp;
        uint8_t leaf = kind == 1   ? blockDoor | blockOpen
                       : kind == 2 ? blockDoor | blockObstacle | blockGlass
                                   : blockDoor | blockObstacle;
        for (int32_t i = 1; i <= 2; i++)
            for (int32_t j = 0; j < 4; j++) {
                uint8_t flags = j == 0 || j == 3 ? blockObstacle | blockWall : leaf;
                if (across)
                    setQuarter(i, j, flags);
                else
                    setQuarter(j, i, flags);
            }
    } else if (n >= deskLeft && n <= demoBlockCount && !(n >= cableAcross && n <= cableWestNorth)) {
        // Furniture stands in the way; the low pieces can be seen and shot over.
        bool tall = n == rackFrontDown || n == rackFrontUp || n == bookshelf || n == filingCabinet ||
                    n == copierLeft || n == copierRight || n == waterCooler;
        for (int32_t row = 0; row < 4; row++)
            for (int32_t column = 0; column < 4; column++)
                if (covered(row, column))
                    setQuarter(row, column, uint8_t(blockObstacle | (tall ? 0 : blockVisible)));
    }
    // Floors, the lift's floor and cables on the floor: nothing in the way.
    return info;
}

// ---- The mission ----

void setLine(char* text, int32_t slot, const char* line) {
    std::strncpy(text + slot * lineSlotBytes, line, lineSlotBytes - 1);
}

void fillMission(Mission& m) {
    MissionParameters& p = m.parameters;
    p.startX = 32;
    p.startY = 24;
    p.startDirection = 0; // facing north, into the lobby
    p.serverRoomLeft = 28;
    p.serverRoomTop = 1;
    p.serverRoomRight = 35;
    p.serverRoomBottom = 6;
    p.victoryCondition = victoryBombs | victoryComputers;
    p.firstDamagedBlock = demoBlockCount + 1; // the demo set has no damaged blocks
    // The per-level rows in the order of the parameter table (unnamedLevelValues in its place).
    const int32_t levels[levelValueRows][levelCount] = {
        {0, 30, 25, 20, 15}, // time limit
        {1, 2, 3, 4, 5},     // bombs
        {0, 4, 6, 8, 12},    // random enemies
        {0, 2, 3, 4, 6},     // pistolmen
        {0, 1, 2, 3, 4},     // shotgunmen
        {0, 0, 1, 2, 3},     // uzimen
        {0, 0, 1, 1, 2},     // sadists
        {0, 1, 1, 2, 2},     // leaders
        {2, 2, 1, 1, 1},     // whips
        {1, 1, 1, 1, 0},     // drills
        {1, 1, 1, 0, 0},     // crossbows
        {3, 2, 2, 1, 1},     // pistols
        {0, 0, 0, 0, 0},     // (no editor shows these)
        {2, 1, 1, 1, 0},     // uzis
        {4, 3, 2, 2, 1},     // grenades
        {1, 1, 1, 0, 0},     // bazookas
        {1, 1, 1, 1, 1},     // scanners
        {4, 3, 2, 2, 1},     // small medikits
        {2, 2, 1, 1, 0},     // big medikits
        {0, 12, 16, 18, 20}, // fistman attack
        {0, 2, 3, 4, 5},     // pistolman attack
        {0, 1, 2, 2, 3},     // shotgunman attack
        {0, 1, 1, 2, 3},     // uziman attack
        {0, 1, 2, 3, 4},     // sadist attack
        {0, 2, 3, 4, 6},     // leader attack
    };
    int32_t row = 0;
    for (const ParameterField& field : parameterFields)
        if (field.levels) std::memcpy(p.levelValues.*field.levels, levels[row++], sizeof levels[0]);

    const char* const briefing[] = {
        "QARN, THE NETWORK OF THIS OFFICE",
        "HAS TO GO DOWN TONIGHT.",
        "",
        "PLANT THE BOMBS BY THE SERVERS IN",
        "THE ROOM NORTH-EAST OF THE CORRIDOR",
        "AND WRECK EVERY COMPUTER YOU FIND.",
        "",
        "THE GUARDS KNOW YOU ARE COMING.",
        "THE LIFTS AND STAIRS ARE WATCHED.",
        "GOOD LUCK.",
    };
    const char* const victory[] = {
        "THE SERVERS ARE SILENT",
        "AND THE OFFICE IS DARK.",
        "",
        "WELL DONE, QARN.",
    };
    for (int32_t i = 0; i < 10; i++) setLine(m.texts.briefing, i, briefing[i]);
    for (int32_t i = 0; i < 4; i++) setLine(m.texts.victory, i, victory[i]);

    const ExactActor actors[] = {
        // Computers on the desks, printers, the servers and the trap beam at the server room's door.
        {2, 2, 5, 512},
        {5, 2, 6, 512},
        {21, 2, 7, 768},
        {25, 1, 8, 512},
        {11, 12, 5, 512},
        {15, 12, 6, 512},
        {19, 12, 7, 512},
        {23, 12, 5, 512},
        {11, 17, 6, 512},
        {15, 17, 7, 512},
        {19, 17, 8, 512},
        {23, 17, 9, 512},
        {11, 21, 5, 768},
        {15, 21, 6, 768},
        {2, 16, 12, 512},
        {5, 16, 10, 512},
        {34, 21, 11, 256},
        {34, 2, 14, 512},
        {34, 5, 15, 0},
        {29, 3, 13, 0},
        {31, 6, 53, 256},
        // The staff: guards in the corridor and the lobby, a technician with the servers, the leader
        // in the meeting room.
        {6, 9, 23, 256},
        {24, 8, 24, 768},
        {31, 4, 26, 0},
        {18, 4, 28, 768},
        {13, 19, 22, 512},
        {22, 15, 25, 256},
        {4, 22, 27, 0},
        {31, 20, 23, 768},
        // Items lying about.
        {3, 8, 41, 0},
        {7, 5, 42, 0},
        {35, 13, 38, 0},
        {17, 24, 39, 0},
    };
    std::memcpy(m.exactActors, actors, sizeof actors);

    // A few candidate cells for every type the game places at random, in the group order of the file.
    struct Candidates {
        ActorType type;
        int32_t cells[4][2];
    };
    const Candidates candidates[] = {
        {37, {{7, 1}, {17, 6}, {10, 20}, {31, 17}}},   {44, {{12, 5}, {27, 9}, {6, 18}, {34, 12}}},
        {61, {{1, 5}, {24, 5}, {14, 24}, {34, 23}}},   {38, {{10, 8}, {22, 19}, {4, 18}, {30, 22}}},
        {39, {{35, 8}, {18, 15}, {3, 23}, {29, 14}}},  {40, {{14, 9}, {25, 23}, {7, 17}, {31, 19}}},
        {57, {{23, 4}, {10, 14}, {13, 23}, {30, 11}}}, {46, {{34, 1}, {22, 24}, {3, 24}, {32, 16}}},
        {63, {{7, 4}, {18, 21}, {2, 9}, {35, 22}}},    {42, {{17, 1}, {14, 15}, {5, 21}, {33, 11}}},
        {28, {{17, 2}, {21, 19}, {30, 18}, {28, 8}}},  {23, {{16, 9}, {12, 20}, {25, 15}, {3, 12}}},
    };
    int32_t slot = 0;
    for (const Candidates& c : candidates)
        for (const auto& cell : c.cells) storeRandomLocation(m, slot++, {cell[0], cell[1], c.type});

    // The stairs down from the corridor on the west, and those of the lobby.
    m.stairs[0] = {5, 11, 512, 5, 13, 512};
    m.stairs[1] = {31, 22, 0, 31, 21, 0};
    // Network closets: the server room's, one in the open-plan office and one by the kitchen.
    m.closets[0] = {35, 1, 1, "MAIN RACK", {5, 4, 4, 3, 3, 2, 2, 1, 1}};
    m.closets[1] = {9, 19, 0, "OPEN PLAN", {1, 2, 0, 3, 0, 0, 1, 0, 0}};
    m.closets[2] = {35, 14, 0, "KITCHEN", {2, 0, 1, 0, 0, 0, 0, 0, 0}};
    // The lifts: the west one by the stairs, the east one off the lobby. The map holds one floor, so
    // each lift's other floor stands at the other lift's car.
    m.lifts[0] = {2, 2, 10, 0, 0, {{2, 11}, {35, 18}}};
    m.lifts[1] = {2, 3, 15, 1, 0, {{34, 17}, {3, 12}}};
}

} // namespace

MissionFileSet demoMissionFiles() {
    // A mission of its own, so the editor's one mission is left alone.
    std::unique_ptr<Mission> m = std::make_unique<Mission>();
    std::vector<uint16_t> cells[layerCount];
    for (int32_t i = 0; i < layerCount; i++) {
        cells[i].assign(size_t(layerCapacity), 0);
        m->layers[i].cells = cells[i].data();
        m->layers[i].header = {0, 0, 1, 1, 0, 0};
    }
    std::memcpy(m->mapHeaderNames.blockFileName, "DEMO.BLK", 8);
    for (int32_t layer = 0; layer < 2; layer++) m->layers[layer].header = {planColumns, planRows, 1, 1, 0, 0};
    for (int32_t row = 0; row < planRows; row++)
        for (int32_t column = 0; column < planColumns; column++) {
            size_t at = size_t(row) * planColumns + size_t(column);
            cells[0][at] = bottomBlock(column, row);
            cells[1][at] = doorBlock(column, row);
        }
    for (const Placed& f : furniture) cells[1][size_t(f.row) * planColumns + size_t(f.column)] = f.block;

    const std::vector<BlockSource> blocks = demoBlocks();
    m->blockCount = int32_t(blocks.size());
    std::vector<BlockInfo> table(blocks.size() + 1, BlockInfo{});
    for (size_t n = 1; n < table.size(); n++) table[n] = infoOf(uint16_t(n), blocks);
    m->blockInfo = table.data();

    fillMission(*m);

    MissionFileSet files;
    writeMapFile(*m, files.map);
    files.hasBlockInfo = true;
    writeBlockInfoFile(*m, files.blockInfo);
    writeMissionFile(*m, files.mission);
    return files;
}
