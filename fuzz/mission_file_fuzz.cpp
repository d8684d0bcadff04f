// Arbitrary bytes as a ".mis" file: the reader stores nothing beyond a capacity or a string's slot,
// leaves every lift within floors 0 to 9, and what it read saves as a file that reads back to the
// very same file.
#include "mission/mission_file.h"

#include <cstring>
#include <string>

namespace {

Mission& fuzzMission() {
    static Mission* m = new Mission(); // all zeros; large, so not on the stack
    return *m;
}

bool withinSlots(const Mission& m) {
    for (const char* text : {m.texts.briefing, m.texts.victory})
        for (int32_t slot = 0; slot < lineSlotCount; slot++)
            if (!std::memchr(text + slot * lineSlotBytes, 0, lineSlotBytes)) return false;
    for (const NetworkCloset& c : m.closets)
        if (!std::memchr(c.name, 0, closetNameBytes)) return false;
    for (const Lift& l : m.lifts) {
        if (!liftInUse(l)) continue;
        if (l.floorCount < 1 || l.firstFloor < 0 || l.floorCount + l.firstFloor > liftFloorSlots)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Mission& m = fuzzMission();
    readMissionFile(m, data, size);
    if (!withinSlots(m)) __builtin_trap();
    static std::string once, twice; // kept from input to input with their memory
    once.clear();
    writeMissionFile(m, once);
    readMissionFile(m, reinterpret_cast<const uint8_t*>(once.data()), once.size());
    twice.clear();
    writeMissionFile(m, twice);
    if (once != twice) __builtin_trap();
    return 0;
}
