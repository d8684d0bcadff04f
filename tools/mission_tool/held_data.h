#pragma once
// What a command loads, released when the command ends, on every path out of it: a mission with the
// block set its load put in force, a mission record of the command's own, the block set, the sprite
// banks.
#include "render/block_set.h"
#include "render/sprites.h"
#include "tools/mission_tool/tool_mission.h"

#include <memory>

// The block set in force, reset when the holder goes.
struct HeldBlockSet {
    HeldBlockSet() = default;
    HeldBlockSet(const HeldBlockSet&) = delete;
    HeldBlockSet& operator=(const HeldBlockSet&) = delete;
    ~HeldBlockSet() { resetBlockSet(); }
};

// The sprite banks, freed when the holder goes.
struct HeldSpriteBanks {
    HeldSpriteBanks() = default;
    HeldSpriteBanks(const HeldSpriteBanks&) = delete;
    HeldSpriteBanks& operator=(const HeldSpriteBanks&) = delete;
    ~HeldSpriteBanks() { resetSpriteBanks(); }
};

// A mission loaded with loadToolMission, freed with the block set its load put in force.
struct HeldMission {
    ToolMission tool = {};
    HeldBlockSet blockSet;
    ~HeldMission() { releaseToolMission(&tool); }
};

struct ToolMissionFree {
    void operator()(Mission* m) const { freeToolMission(m); }
};
// A mission record of the command's own (newToolMission), freed when it goes.
using HeldMissionRecord = std::unique_ptr<Mission, ToolMissionFree>;
