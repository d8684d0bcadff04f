#pragma once
// The frames of each sprite bank and the demo blocks, drawn by code. Frame 1 of a bank is element 0.
#include "tools/datakit/picture.h"

#include <vector>

std::vector<Picture> fontFrames();    // smallfnt.spr: 64 glyphs
char fontFrameCharacter(int frame);   // the character a glyph frame (1..64) was drawn for
std::vector<Picture> editorFrames();  // editor.spr: pointer and markers, 23 frames
std::vector<Picture> playerFrames();  // player.spr: the player and the pick-up items
std::vector<Picture> weaponFrames();  // weapon.spr: shots, shells, flashes and thrown things
std::vector<Picture> machineFrames(); // machine.spr: computers, printers, servers, effects
std::vector<Picture> closetFrames();  // closet.spr: the closet, its rack and the equipment

// The enemies, one bank each.
enum class Enemy { fistman, gunman, shotgunman, uziman, technician, closetUnused, leader, sadist };
std::vector<Picture> enemyFrames(Enemy enemy);

std::vector<BlockSource> demoBlocks(); // missions/DEMO.blk, 16 x 16 blocks

// The pick-up items also drawn in player.spr; shared with the weapon art.
enum class Item {
    whip,
    drill,
    pistol,
    shotgun,
    uzi,
    smallMedikit,
    bigMedikit,
    instructions,
    bazooka,
    crossbow,
    scanner
};
Picture itemPicture(Item item);
