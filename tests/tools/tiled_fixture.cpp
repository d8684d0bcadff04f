/*
 * Builds the shared inputs for the Tiled tests and runs the Tiled commands in-process.
 * writeFullMission seeds a std::mt19937, so one seed always yields the same mission, and fills a
 * copy of the demo through the callback that writeChangedDemo applies and saves. missionBytes
 * joins a mission's three files into one string, so a single comparison covers them all.
 * exportTiled and importTiled wrap runExportTiled and runImportTiled in runCaptured. Each hands
 * over only the error stream and returns the captured CommandResult.
 */
#include "tests/tools/tiled_fixture.h"

#include "mission/mission_file.h"
#include "tools/mission_tool/commands.h"

#include <cstring>
#include <random>

void writeFullMission(const std::string& name, uint32_t seed, int32_t side, bool aboveCount) {
    std::mt19937 random(seed);
    // Gives 0..n-1 by modulo, so n must be positive. For example, below(8) yields 0..7. Each call
    // consumes one number from the seeded generator, so the order of the calls below fixes the
    // mission a seed produces.
    auto below = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
    // Gives 1..side-1 and never 0 or side. With side 8, below(7) yields 0..6, so the result is
    // 1..7.
    auto cell = [&] { return 1 + below(side - 1); };
    writeChangedDemo(name, [&](Mission& m) {
        // Only layers 0 to 2 get cells; layer 3 gets just a header below.
        for (int32_t l = 0; l < 3; l++) {
            LayerHeader& h = m.layers[l].header;
            // Layer 2 gets -3 and 0 in the two signed fields, and the others get l and 2. The
            // fifth field is the layer's index, and the sixth field is 1 only for layer 1.
            h = {side, side, int8_t(l == 2 ? -3 : l), int8_t(l == 2 ? 0 : 2), uint8_t(l), uint8_t(l == 1)};
            // With aboveCount set, a cell takes any 16-bit value when below(8) is 0, about one
            // time in eight. Otherwise it takes 0..blockCount. The || short-circuits, so
            // aboveCount is tested only when below(8) gave 0. Every cell still draws exactly two
            // numbers.
            for (int32_t i = 0; i < side * side; i++)
                m.layers[l].cells[i] =
                    uint16_t(below(8) || !aboveCount ? below(m.blockCount + 1) : below(65536));
        }
        m.layers[3].header = {7, 0, 4, 5, 0, 1}; // absent, with its sizes and flags kept
        // The bound is inclusive, so blockCount + 1 entries get random quarters.
        for (int32_t n = 0; n <= m.blockCount; n++)
            for (uint8_t& q : m.blockInfo[n].quarter) q = uint8_t(below(256));
        // Copies 12 bytes and no terminating zero.
        std::memcpy(m.mapHeaderNames.reservedName, "RESERVED.XYZ", 12);
        MissionParameters& p = m.parameters;
        // Treats the parameters as one run of int32_t starting at startX. Every value gets
        // -100..1899, and then the fields below are redrawn to lie in range.
        int32_t* values = &p.startX;
        for (size_t i = 0; i < sizeof p / sizeof(int32_t); i++) values[i] = below(2000) - 100;
        p.startX = cell();
        p.startY = cell();
        p.serverRoomLeft = cell();
        p.serverRoomTop = cell();
        // The right edge is left + 0..side-left-1, so it stays in left..side-1. With side 8 and
        // left 5, below(3) gives 0..2 and the right edge is 5..7.
        p.serverRoomRight = p.serverRoomLeft + below(side - p.serverRoomLeft);
        p.serverRoomBottom = p.serverRoomTop + below(side - p.serverRoomTop);
        // Each text holds 10 line slots of lineSlotBytes. Each slot gets up to 79 bytes of 1..255,
        // so no zero ends a line early.
        for (char* text : {m.texts.briefing, m.texts.victory}) {
            std::memset(text, 0, textBytes);
            for (int32_t line = 0; line < 10; line++)
                for (int32_t k = 0, length = below(80); k < length; k++)
                    text[line * lineSlotBytes + k] = char(1 + below(255));
            text[lineSlotBytes] = '$'; // written as the save writes it
        }
        for (ExactActor& a : m.exactActors)
            a = {cell(), cell(), 1 + below(63), below(3) ? below(8) * 128 : below(1024)};
        // The index 0..11 picks one of the first 12 entries of randomLocationGroupTypes.
        for (RandomLocation& r : m.randomLocations) r = {cell(), cell(), randomLocationGroupTypes[below(12)]};
        for (int32_t i = 0; i < stairsCapacity; i++)
            m.stairs[i] = {cell(), cell(), below(1024), i % 5 ? cell() : 0, i % 5 ? cell() : 0, below(1024)};
        for (NetworkCloset& c : m.closets) {
            c = {cell(), cell(), below(2), {}, {}};
            // Up to 15 nonzero name bytes. The rest stays zero from the {} above.
            for (int32_t k = 0, length = below(16); k < length; k++) c.name[k] = char(1 + below(255));
            for (int32_t& e : c.equipment) e = below(6);
        }
        for (Lift& l : m.lifts) {
            l = {1 + below(10), below(50), below(500), 0, below(3) - 1, {}};
            // Keeps firstFloor + floorCount at most 10. With 4 floors, below(7) puts firstFloor in
            // 0..6.
            l.firstFloor = below(11 - l.floorCount);
            for (int32_t k = 0; k < l.floorCount; k++)
                l.floorPositions[k] = below(4) ? LiftFloorPosition{cell(), cell()} : LiftFloorPosition{0, 0};
        }
    });
}

std::string missionBytes(const std::string& base) {
    // The "|" separators keep the three parts apart in the joined text.
    return fileBytes(base + ".map") + "|" + fileBytes(base + ".inf") + "|" + fileBytes(base + ".mis");
}

CommandResult exportTiled(const std::string& base, const std::string& output) {
    // The output stream is ignored, and the third argument is left empty.
    return runCaptured([&](std::FILE*, std::FILE* err) { return runExportTiled({base, output, ""}, err); });
}

CommandResult importTiled(const std::string& file, const std::string& base, bool blocks) {
    return runCaptured([&](std::FILE*, std::FILE* err) {
        // blocks is passed through unchanged.
        return runImportTiled({file, base, blocks, ""}, err);
    });
}
