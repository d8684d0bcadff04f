#pragma once
// The picture of the actors tileset: every actor type in its eight directions, drawn by the editor's
// own actor drawing, one square tile each with the picture's hot spot at the tile's centre.
#include <cstdint>
#include <string>
#include <vector>

struct ActorSheet {
    int32_t tileSide = 0;           // a multiple of 16 that holds every actor picture around its hot spot
    uint32_t width = 0, height = 0; // 8 tiles across, one row per actor type
    std::vector<uint8_t> pixels;
    int32_t transparentIndex = -1; // the palette index of the pixels no picture covers
};

// Draws the sheet from the sprite banks in force. False with the reason when no palette index is left
// over for the transparent pixels.
bool drawActorSheet(ActorSheet* sheet, std::string* error);
