#pragma once
// The files of the data folder that the commands read: the game's palette and the editor's sprite banks.
#include "tools/png/indexed_png.h"

#include <cstdio>
#include <string>
#include <vector>

// The palette in the data folder ("data" -> "data/qarn.pal").
std::string palettePath(const std::string& dataFolder);

// The folder the sprite banks are loaded from, as loadEditorSpriteBanks takes it ("data" -> "data/").
std::string spriteBankFolder(const std::string& dataFolder);

// The palette and the editor's sprite banks in the data folder: what drawing reads.
std::vector<std::string> drawingInputs(const std::string& dataFolder);

// Reads the data folder's palette; false, with the reason and the folder said on err.
bool readDataPalette(const std::string& dataFolder, PngColours colours, std::FILE* err);
