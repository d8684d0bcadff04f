/*
 * Builds one mission filled close to the editor's limits from a fixed-seed generator, so every
 * call writes the same bytes. A single Builder feeds every random value in a fixed order, so
 * reordering any fill step changes the whole mission. The layers point into vectors owned by
 * writeFullMission, which outlive the serialisation. The mission is serialised with the editor's
 * own map and mission writers, and the demo's block and info files are copied beside it under the
 * new name.
 */
#include "tests/soak/full_mission.h"

#include "mission/map_file.h"
#include "mission/mission.h"
#include "mission/mission_file.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int32_t freeExactActorSlots = 8;
constexpr int32_t randomLocations = 20000; // slots 0..2047, the ones the editor reaches, all in use
constexpr int32_t freeStairsSlots = 1;
constexpr uint16_t highestBlockNumber = 60; // beyond the demo's blocks too: those draw nothing

struct Builder {
    std::mt19937 random{20240611};
    // Modulo gives 0..n-1; n must be positive.
    int32_t below(int32_t n) { return int32_t(random() % uint32_t(n)); }
    int32_t cell() { return 1 + below(layerSide - 1); } // 1..519: column and row 0 mean "not set"
};

// Cells past xSize*ySize stay 0, so a 0 by 0 layer is all zeros.
void fillLayer(Builder& b, Layer& layer, std::vector<uint16_t>& cells, LayerHeader header) {
    cells.assign(layerCapacity, 0);
    layer.header = header;
    // The layer borrows the vector's buffer, so the vector must stay alive and unresized while the
    // layer is used.
    layer.cells = cells.data();
    for (int32_t i = 0; i < header.xSize * header.ySize; i++)
        cells[size_t(i)] = uint16_t(b.below(highestBlockNumber + 1));
}

void fillText(Builder& b, char* text) {
    for (int32_t line = 0; line < 10; line++) {
        char* slot = text + line * lineSlotBytes;
        // Each of the ten slots gets 0..40 characters in 32..95; the rest of the slot is not
        // touched.
        int32_t length = b.below(41);
        for (int32_t i = 0; i < length; i++) slot[i] = char(32 + b.below(64));
    }
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // False if the file could not be opened or the write failed.
    return bool(out);
}

} // namespace

bool writeFullMission(const std::string& folder, const std::string& name) {
    Builder b;
    auto full = std::make_unique<Mission>();
    // Owned here so the layers' cell pointers stay valid until both writers have run.
    std::vector<uint16_t> cells[layerCount];
    fillLayer(b, full->layers[0], cells[0], {layerSide, layerSide, 1, 1, 0, 0});
    fillLayer(b, full->layers[1], cells[1], {300, 200, 1, 1, 1, 1});
    fillLayer(b, full->layers[2], cells[2], {40, 30, 2, 2, 0, 0}); // never shown, but it widens the view
    fillLayer(b, full->layers[3], cells[3], {0, 0, 1, 1, 0, 0});

    MissionParameters& p = full->parameters;
    p = {b.cell(), b.cell(), b.below(1024), 3, 4, 500, 510, 1 + b.below(15), 1 + b.below(65535), {}};
    // Walks the level values as one run of int32 fields: 0..99 up to fistmanAttack, then 0..64
    // through the last leaderAttack.
    for (int32_t* v = &p.levelValues.timeLimit[0]; v < &p.levelValues.fistmanAttack[0]; v++)
        *v = b.below(100);
    for (int32_t* v = &p.levelValues.fistmanAttack[0]; v <= &p.levelValues.leaderAttack[levelCount - 1]; v++)
        *v = b.below(65);
    fillText(b, full->texts.briefing);
    fillText(b, full->texts.victory);

    for (int32_t i = 0; i < exactActorCapacity - freeExactActorSlots; i++)
        full->exactActors[i] = {b.cell(), b.cell(), 1 + b.below(63), b.below(1024)};
    static const ActorType locationTypes[] = {37, 44, 61, 38, 39, 40, 57, 46, 63, 42, 28, 23};
    for (int32_t i = 0; i < randomLocations; i++)
        storeRandomLocation(*full, i, {b.cell(), b.cell(), locationTypes[b.below(12)]});
    for (int32_t i = 0; i < stairsCapacity - freeStairsSlots; i++)
        full->stairs[i] = {b.cell(), b.cell(), b.below(1024), b.cell(), b.cell(), b.below(1024)};
    for (NetworkCloset& c : full->closets) {
        c = {b.cell(), b.cell(), b.below(2), {}, {}};
        for (int32_t k = 0; k < closetNameBytes - 1; k++) c.name[k] = char('A' + b.below(26));
        for (int32_t& e : c.equipment) e = b.below(6);
    }
    for (Lift& l : full->lifts) {
        l.floorCount = 1 + b.below(liftFloorSlots);
        // Keeps firstFloor + floorCount within liftFloorSlots: with 8 slots and 3 floors,
        // firstFloor is 0..5.
        l.firstFloor = b.below(liftFloorSlots - l.floorCount + 1);
        l.speed = b.below(20);
        l.startDelay = 5 * b.below(20);
        for (LiftFloorPosition& f : l.floorPositions) f = {b.cell(), b.cell()};
    }

    namespace fs = std::filesystem;
    const std::string base = folder + "/missions/" + name;
    // The error_code overloads report copy failures as false instead of throwing.
    std::error_code failed;
    fs::copy_file(folder + "/missions/DEMO.blk", base + ".blk", fs::copy_options::overwrite_existing, failed);
    if (failed) return false;
    fs::copy_file(folder + "/missions/DEMO.inf", base + ".inf", fs::copy_options::overwrite_existing, failed);
    if (failed) return false;
    std::string map, missionFile;
    writeMapFile(*full, map);
    writeMissionFile(*full, missionFile);
    // The .mis is not written if the .map fails.
    return writeFile(base + ".map", map) && writeFile(base + ".mis", missionFile);
}
