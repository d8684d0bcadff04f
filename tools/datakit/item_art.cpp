// Things that lie on the floor to be picked up: weapons, medikits, the manual and the scanner.
// Small side views with a dark edge, centred on their hot spot like every actor picture.
#include "tools/datakit/art.h"
#include "tools/datakit/palette_indices.h"

namespace {

using namespace colour;

// Each letter in the item rows below stands for the palette index beside it. The whole list is
// passed to pictureFromMap, so a new letter only needs a new entry here.
const MapKey itemKeys[] = {
    {'K', shade(greys, 1)},      {'k', shade(greys, 4)},      {'g', shade(greys, 7)},
    {'G', shade(greys, 10)},     {'L', shade(greys, 13)},     {'W', paper},
    {'d', shade(wood, 1)},       {'w', shade(wood, 3)},       {'b', shade(wood, 5)},
    {'o', shade(yellow, 2)},     {'y', shade(yellow, 5)},     {'Y', shade(yellow, 7)},
    {'r', shade(warning, 4)},    {'R', shade(warning, 6)},    {'u', shade(clothOlive, 1)},
    {'v', shade(clothOlive, 3)}, {'V', shade(clothOlive, 5)}, {'p', shade(phosphor, 6)},
    {'P', shade(phosphor, 3)},   {'m', shade(metal, 4)},      {'M', shade(metal, 7)},
    {'c', shade(leather, 2)},    {'C', shade(leather, 4)},    {'B', shade(clothBlue, 4)},
};

// count is the number of strings in rows, and every call below passes the exact length of its own
// array.
Picture fromRows(const char* const* rows, int count) {
    // The key count is taken from the array's own size (24 entries), so it follows any edit to
    // itemKeys.
    Picture art = pictureFromMap(rows, count, itemKeys, int(sizeof itemKeys / sizeof itemKeys[0]), 0, 0);
    // One pixel of room on every side for the edge, and the hot spot in the middle.
    Picture p = centredPicture(art.width + 2, art.height + 2);
    // Placed at (1, 1), which leaves the ring of border pixels free around the art.
    stamp(p, art, 1, 1);
    addOutline(p, outline);
    return p;
}

} // namespace

// There is one hand-drawn side view per Item value. Each case keeps its rows in a static table and
// hands them, with their row count, to fromRows, so every result gets the same border and centred
// hot spot.
Picture itemPicture(Item item) {
    switch (item) {
    case Item::whip: {
        static const char* const rows[] = {
            "....KKKKK...",    //
            "..KK.....KK.",    //
            ".K..KKKKK..K",    //
            "K..K.....K.K",    //
            "K.K.......KK",    //
            "K.K.......K.",    //
            ".K.K.....KK.",    //
            "..K.KKKKK.Kcc",   //
            "...KK...KK.ccC",  //
            ".............CC", //
        };
        // Rows may differ in length: the whip's grow from 12 to 15 characters where the leather
        // handle hangs off the coil.
        return fromRows(rows, 10);
    }
    case Item::drill: {
        static const char* const rows[] = {
            ".yyyyyyyyY.....", //
            "yYYYYYYYYyKKmmM", //
            "yyyyyyyyyyKKmm.", //
            ".ooooyyyo......", //
            "....yyyy.......", //
            "....yyyy.......", //
            "...kkkkkk......", //
            "...kKKKKk......", //
        };
        return fromRows(rows, 8);
    }
    case Item::pistol: {
        static const char* const rows[] = {
            "GGGGGGGGGGG", //
            "kkkkkkkkkkk", //
            "kkkkKKk....", //
            "www.K.K....", //
            "www.KK.....", //
            "www........", //
            "ddd........", //
        };
        return fromRows(rows, 7);
    }
    case Item::shotgun: {
        static const char* const rows[] = {
            ".........GGGGGGGGG",  //
            "bb...wwwwkkkkkkkkkk", //
            "wwwwwwwwwKKggg.....", //
            "wwwwww.K.K.........", //
            "ddd.....KK.........", //
        };
        return fromRows(rows, 5);
    }
    case Item::uzi: {
        static const char* const rows[] = {
            "KKKKKKKKKKkk", //
            "KkkkkkkkKKKK", //
            "KK..KK.K....", //
            "....KK.KK...", //
            "....KK......", //
            "....KK......", //
        };
        return fromRows(rows, 6);
    }
    case Item::smallMedikit: {
        static const char* const rows[] = {
            "..kkkk..", //
            "WWWWWWWW", //
            "WWWRRWWW", //
            "WWRRRRWW", //
            "WWWRRWWW", //
            "GGGGGGGG", //
        };
        return fromRows(rows, 6);
    }
    case Item::bigMedikit: {
        static const char* const rows[] = {
            "....kkkkk....", //
            "...k.....k...", //
            "WWWWWWWWWWWWW", //
            "WWWWWRRRWWWWW", //
            "WWWWWRRRWWWWW", //
            "WWWRRRRRRRWWW", //
            "WWWRRRRRRRWWW", //
            "WWWWWRRRWWWWW", //
            "WWWWWRRRWWWWW", //
            "GGGGGGGGGGGGG", //
        };
        return fromRows(rows, 10);
    }
    case Item::instructions: {
        static const char* const rows[] = {
            "BBBBBBBBBBB", //
            "BWWWWWWWWWB", //
            "BWkkkkkWWWB", //
            "BWWWWWWWWWB", //
            "BWkkkkkkkWB", //
            "BWkkkkWWWWB", //
            "BWkkkkkkWWB", //
            "BWWWWWWWWWB", //
            "BBBBBBBBBBB", //
        };
        return fromRows(rows, 9);
    }
    case Item::bazooka: {
        static const char* const rows[] = {
            "..........kk.......", //
            "uVVVVVVVVVVVVVVVVVu", //
            "uvvvvvvvvvvvvvvvvvu", //
            "uuuuuuKKuuuKuuuuuuu", //
            "......KK...K.......", //
            "......KK...........", //
        };
        // All six bazooka rows are 19 wide, so it comes out 21 x 8 after fromRows.
        return fromRows(rows, 6);
    }
    case Item::crossbow: {
        static const char* const rows[] = {
            "......G......", //
            ".....GGG.....", //
            "K...kbwbk...K", //
            ".KKkk.w.kkKK.", //
            "......w......", //
            "......w......", //
            "......w......", //
            ".....ddd.....", //
            ".....ddd.....", //
        };
        return fromRows(rows, 9);
    }
    // Both phosphor keys appear on the scanner's screen. Unlike 'r' and 'R', here the capital 'P'
    // (shade 3) is darker than 'p' (shade 6).
    case Item::scanner: {
        static const char* const rows[] = {
            ".k.....", //
            ".k.....", //
            "kkkkkkk", //
            "kPPPPPk", //
            "kPpPpPk", //
            "kPPPPPk", //
            "kkkkkkk", //
            "kRkykGk", //
            "kkkkkkk", //
        };
        return fromRows(rows, 9);
    }
    }
    // Reached only for an Item value that no case handles, since the switch has no default; the
    // result is a 1 x 1 centred picture.
    return centredPicture(1, 1);
}
