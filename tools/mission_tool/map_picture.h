#pragma once
// The whole map as one picture, drawn band by band into the frame buffer with the editor's own block,
// actor and sprite drawing and written to an indexed PNG as it goes, so that even a 520 x 520 map
// (8320 x 8320 pixels) never needs the whole picture in memory. Each layer is drawn at its full size
// from the top-left corner, without its scroll divisors, layers bottom first, overlays over them.
#include "mission/mission.h"
#include "tools/png/indexed_png.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum MapOverlay : uint32_t {
    overlayFlags = 1,    // the block-info flags of every quarter of a cell, as dotted colours
    overlayRandom = 2,   // random locations, as the random actor editor draws them (facing 0)
    overlayActors = 4,   // exact actors, as the exact actor editor draws them
    overlayStairs = 8,   // the stairs editor's start and end arrows
    overlayClosets = 16, // the closet editor's marker on every closet
    overlayLifts = 32,   // each lift floor's number at its cell, as the lift editor prints it
};

struct MapOverlayName {
    const char* name;
    MapOverlay overlay;
};
// The overlays by the names render takes, in the order its help lists them.
constexpr MapOverlayName mapOverlayNames[] = {{"actors", overlayActors}, {"random", overlayRandom},
                                              {"stairs", overlayStairs}, {"closets", overlayClosets},
                                              {"lifts", overlayLifts},   {"flags", overlayFlags}};

// The overlay of that name in mapOverlayNames; 0 for another name.
uint32_t overlayNamed(const std::string& name);

struct MapPictureOptions {
    std::vector<int32_t> layers = {1, 2}; // 1..4, bottom first
    uint32_t overlays = 0;                // MapOverlay bits
    int32_t scale = 1;                    // each pixel written scale x scale times
};

// Cells to mark in a picture (diff): each gets a frame of the mark colour around it.
struct MarkedCells {
    int32_t columns = 0, rows = 0;
    std::vector<uint8_t> marked; // columns x rows, nonzero to mark
    uint8_t colour = 0;
};

// The picture's size in pixels before scaling: the largest drawn layer in blocks of the block set.
void mapPictureSize(const Mission& m, const MapPictureOptions& options, uint32_t* width, uint32_t* height);

// Draws the mission's map and writes it to path. The sprite banks must be loaded when an overlay
// needs them, and the block set for the blocks. Shows progress on err when it is a terminal. False
// with the reason.
bool writeMapPicture(const Mission& m, const MapPictureOptions& options, const PngColours colours,
                     const MarkedCells* marks, const std::string& path, std::FILE* err, std::string* error);

// The palette index whose colour lies nearest to (red, green, blue).
uint8_t nearestColour(const PngColours colours, int32_t red, int32_t green, int32_t blue);
