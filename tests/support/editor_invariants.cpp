/*
 * Checks the rules the mission and the editors' states must keep between passes of the main loop,
 * and returns one line for each rule found broken, empty when all hold. invariantViolations runs
 * six groups of checks in turn over the global mission, editor, layer, selection and object editor
 * states, each adding to one Findings. The per-slot checks first test a slot with a cheap boolean
 * that builds no text, and call the describing check only for a slot that fails, so the
 * descriptions cost nothing while everything holds. Some checks are skipped in a pass whose mode
 * and key may leave a value outside its limits until the next pass.
 */
#include "tests/support/editor_invariants.h"

#include "editor/editor_state.h"
#include "layers/layer_geometry.h"
#include "layers/layer_options_page.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "mission/mission_history.h"
#include "objects/closet_editor.h"
#include "objects/exact_actor_editor.h"
#include "objects/lift_editor.h"
#include "objects/message_editor.h"
#include "objects/parameter_editor.h"
#include "objects/random_location_editor.h"
#include "objects/stairs_editor.h"
#include "render/block_set.h"
#include "shell/main_loop.h"

#include <cstring>

namespace {

// Collects the broken rules; each check names what it looked at.
struct Findings {
    // One entry for each broken rule, in the order the checks ran.
    std::vector<std::string> lines;
    // The description is built by the caller before this call even when the rule holds, which is
    // why the hottest per-slot checks push to lines themselves only on failure.
    void check(bool holds, const std::string& what) {
        if (!holds) lines.push_back(what);
    }
};

// at("layers", 3) gives "layers[3]".
std::string at(const char* member, int64_t index) {
    return std::string(member) + "[" + std::to_string(index) + "]";
}

// value("mode", 12) gives "mode = 12".
std::string value(const std::string& what, int64_t v) {
    return what + " = " + std::to_string(v);
}

// Inclusive at both ends: within(5, 1, 5) holds, within(6, 1, 5) does not.
bool within(int64_t v, int64_t lowest, int64_t highest) {
    return v >= lowest && v <= highest;
}

// A string slot holds its terminating zero, and only zeros after it.
bool endsInsideWithZerosAfter(const char* slot, size_t bytes) {
    // strnlen stops at bytes when the slot has no zero, so length == bytes means no terminator
    // inside; for a 4-byte slot "ab\0x" the length is 2 and byte 3 is not zero, so the slot fails.
    size_t length = strnlen(slot, bytes);
    if (length == bytes) return false;
    for (size_t i = length; i < bytes; i++)
        if (slot[i] != 0) return false;
    return true;
}

// Compares every byte of the record, padding included.
bool allZero(const void* record, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(record);
    for (size_t i = 0; i < bytes; i++)
        if (p[i] != 0) return false;
    return true;
}

bool locationTypeListed(ActorType type) {
    for (const RandomLocationType& listed : randomLocationTypes)
        if (listed.type == type) return true;
    return false;
}

// The common cases of the per-slot checks, cheap enough for every slot after every pass.
bool freeSlot(const ExactActor& a) {
    // Tests only these four fields; the byte-by-byte test of a free slot runs in checkExactActor,
    // and only once this fast path has failed.
    return a.type == 0 && a.x == 0 && a.y == 0 && a.direction == 0;
}
bool freeSlot(const RandomLocation& r) {
    return r.type == 0 && r.x == 0 && r.y == 0;
}

// Each layer's sides lie in 0..layerSide and its cells exist; the name fields end within
// nameBytes; the mission's block count matches the loaded block set.
void checkLayers(Findings& f) {
    for (int32_t i = 0; i < layerCount; i++) {
        const LayerHeader& h = mission.layers[i].header;
        f.check(within(h.xSize, 0, layerSide), value(at("layers", i) + ".xSize", h.xSize));
        f.check(within(h.ySize, 0, layerSide), value(at("layers", i) + ".ySize", h.ySize));
        f.check(mission.layers[i].cells != nullptr, at("layers", i) + ".cells is null");
    }
    f.check(mission.workArea != nullptr, "workArea is null");
    f.check(strnlen(mission.mapHeaderNames.blockFileName, nameBytes) < size_t(nameBytes),
            "blockFileName not ended within 13 bytes");
    f.check(strnlen(mission.mapHeaderNames.reservedName, nameBytes) < size_t(nameBytes),
            "reservedName not ended within 13 bytes");
    // The sign is tested first so that a negative count, which the cast would wrap to a large
    // unsigned value, fails instead of being compared.
    f.check(mission.blockCount >= 0 && uint32_t(mission.blockCount) == blockSet.count,
            value("blockCount", mission.blockCount) + " beside the block set's " +
                std::to_string(blockSet.count));
}

// The per-slot checks run over tens of thousands of slots after every pass: each describes itself
// only once it has failed.
void checkTexts(Findings& f) {
    // Each text is lineSlotCount slots of lineSlotBytes; slot s starts at byte s * lineSlotBytes,
    // and each must hold its zero and only zeros after it.
    const char* texts[2] = {mission.texts.briefing, mission.texts.victory};
    for (int32_t t = 0; t < 2; t++)
        for (int32_t slot = 0; slot < lineSlotCount; slot++)
            if (!endsInsideWithZerosAfter(texts[t] + slot * lineSlotBytes, lineSlotBytes))
                f.lines.push_back(std::string(t ? "victory" : "briefing") + " line " + std::to_string(slot) +
                                  " not ended inside its slot, or bytes after its end");
    f.check(strnlen(mission.missionName, nameBytes) < size_t(nameBytes),
            "missionName not ended within 13 bytes");
}

// A free slot must be all zero bytes; a slot in use needs type 1..63, direction 0..1023 and a
// position off column and row 0.
void checkExactActor(Findings& f, int32_t i) {
    const ExactActor& a = mission.exactActors[i];
    if (!exactActorInUse(a)) {
        f.check(allZero(&a, sizeof a), at("exactActors", i) + " free but not cleared");
        return;
    }
    f.check(within(a.type, 1, 63), value(at("exactActors", i) + ".type", a.type));
    f.check(within(a.direction, 0, 1023), value(at("exactActors", i) + ".direction", a.direction));
    f.check(a.x >= 1 && a.y >= 1, at("exactActors", i) + " placed on column or row 0");
}

void checkRandomLocation(Findings& f, int32_t i) {
    const RandomLocation& r = mission.randomLocations[i];
    if (!randomLocationInUse(r)) {
        f.check(allZero(&r, sizeof r), at("randomLocations", i) + " free but not cleared");
        return;
    }
    f.check(locationTypeListed(r.type), value(at("randomLocations", i) + ".type", r.type));
    f.check(r.x >= 1 && r.y >= 1, at("randomLocations", i) + " placed on column or row 0");
}

// The same rules as checkExactActor as one boolean, except that a free slot is tested with
// freeSlot.
bool exactActorHolds(const ExactActor& a) {
    if (!exactActorInUse(a)) return freeSlot(a);
    return within(a.type, 1, 63) && within(a.direction, 0, 1023) && a.x >= 1 && a.y >= 1;
}

bool randomLocationHolds(const RandomLocation& r) {
    if (!randomLocationInUse(r)) return freeSlot(r);
    return locationTypeListed(r.type) && r.x >= 1 && r.y >= 1;
}

// Closets have no in-use split here: every slot, placed or not, must pass, and a cleared slot
// does, since zeros are in range and an all-zero name ends at once.
bool closetHolds(const NetworkCloset& c) {
    for (int32_t equipment : c.equipment)
        if (!within(equipment, 0, 5)) return false;
    return endsInsideWithZerosAfter(c.name, closetNameBytes) && within(c.animated, 0, 1);
}

void checkCloset(Findings& f, int32_t i) {
    const NetworkCloset& c = mission.closets[i];
    f.check(endsInsideWithZerosAfter(c.name, closetNameBytes),
            at("closets", i) + ".name not ended inside its 16 bytes");
    f.check(within(c.animated, 0, 1), value(at("closets", i) + ".animated", c.animated));
    for (int32_t k = 0; k < closetEquipmentSlots; k++)
        f.check(within(c.equipment[k], 0, 5),
                value(at("closets", i) + ".equipment[" + std::to_string(k) + "]", c.equipment[k]));
}

// The lift rule the editor keeps: floorCount + firstFloor <= 10, so every floor is one of 0..9.
bool liftHolds(const Lift& l) {
    // The sum is taken in 64 bits so two large ints cannot overflow; with the ten slots of the
    // comment above, 3 floors from floor 7 reach floor 9 and pass, while 3 from floor 8 give 11
    // and fail.
    return within(l.floorCount, 0, liftFloorSlots) && within(l.firstFloor, 0, liftFloorSlots - 1) &&
           int64_t(l.floorCount) + l.firstFloor <= liftFloorSlots && l.speed >= 0 && l.startDelay >= 0;
}

// Reports each broken lift rule on its own line, so one lift may give up to four.
void checkLift(Findings& f, int32_t i) {
    const Lift& l = mission.lifts[i];
    f.check(within(l.floorCount, 0, liftFloorSlots), value(at("lifts", i) + ".floorCount", l.floorCount));
    f.check(within(l.firstFloor, 0, liftFloorSlots - 1), value(at("lifts", i) + ".firstFloor", l.firstFloor));
    f.check(int64_t(l.floorCount) + l.firstFloor <= liftFloorSlots,
            at("lifts", i) +
                ": floorCount + firstFloor = " + std::to_string(int64_t(l.floorCount) + l.firstFloor));
    f.check(l.speed >= 0 && l.startDelay >= 0, at("lifts", i) + ": negative speed or start delay");
}

// Most of the random location list is usually empty: runs of free slots are passed over a block at a
// time, so the check stays cheap after every pass even under the sanitizers.
constexpr int32_t slotsPerRun = 1024;

// Reads slotsPerRun whole records from first, padding included, against one static block of zeros;
// the caller must leave that many slots after first.
bool freeRun(const RandomLocation* first) {
    static const RandomLocation zeros[slotsPerRun] = {};
    return std::memcmp(first, zeros, sizeof zeros) == 0;
}

void checkObjects(Findings& f) {
    for (int32_t i = 0; i < exactActorCapacity; i++)
        if (!exactActorHolds(mission.exactActors[i])) checkExactActor(f, i);
    // Every block of slotsPerRun ends inside the array, so freeRun never reads past its end.
    static_assert(randomLocationCapacity % slotsPerRun == 0);
    for (int32_t run = 0; run < randomLocationCapacity; run += slotsPerRun) {
        // A block with any nonzero byte is looked at slot by slot, and only the failing slots are
        // described.
        if (freeRun(&mission.randomLocations[run])) continue;
        for (int32_t i = run; i < run + slotsPerRun; i++)
            if (!randomLocationHolds(mission.randomLocations[i])) checkRandomLocation(f, i);
    }
    // Stairs have no cheap predicate: a free slot must be all zeros, and one in use must face
    // 0..1023 at both ends.
    for (int32_t i = 0; i < stairsCapacity; i++) {
        const StairsRecord& s = mission.stairs[i];
        if (!stairsInUse(s)) {
            if (!allZero(&s, sizeof s)) f.lines.push_back(at("stairs", i) + " neither in use nor cleared");
            continue;
        }
        if (!within(s.startDirection, 0, 1023) || !within(s.endDirection, 0, 1023))
            f.lines.push_back(at("stairs", i) + " turned to " + std::to_string(s.startDirection) + " and " +
                              std::to_string(s.endDirection));
    }
    // Closets and lifts are scanned in full, each slot first through its boolean.
    for (int32_t i = 0; i < closetCapacity; i++)
        if (!closetHolds(mission.closets[i])) checkCloset(f, i);
    for (int32_t i = 0; i < liftCapacity; i++)
        if (!liftHolds(mission.lifts[i])) checkLift(f, i);
}

// The view as the main loop leaves it: within the limits, except in a pass in which a stairs or
// closet command moved it (drawn so, clamped by the next pass) or the options page shrank the layer.
void checkView(Findings& f) {
    // Keys S and E in the stairs editor, G in the closet editor and O in the map editor leave the
    // view unchecked for this pass.
    const int32_t mode = editor.mode;
    const ScanCode key = editor.key;
    const bool movedByCommand = (mode == stairsEditorMode && (key == keyS || key == keyE)) ||
                                (mode == closetEditorMode && key == keyG) ||
                                (mode == mapEditorMode && key == keyO);
    // The whole check is skipped in such a pass, viewLimits included.
    if (movedByCommand) return;
    int32_t maxX, maxY;
    // The largest viewX and viewY that viewLimits allows; both views must lie between 0 and these.
    viewLimits(&maxX, &maxY);
    f.check(within(editor.viewX, 0, maxX),
            value("viewX", editor.viewX) + " beyond 0.." + std::to_string(maxX));
    f.check(within(editor.viewY, 0, maxY),
            value("viewY", editor.viewY) + " beyond 0.." + std::to_string(maxY));
}

// The cursor must lie on the 320 x 200 screen, ticks in 1..5, and the undo history within its byte
// and step limits.
void checkLoopState(Findings& f) {
    f.check(within(editor.mode, 0, editorModeCount - 1), value("mode", editor.mode));
    f.check(within(editor.cursorX, 0, 319), value("cursorX", editor.cursorX));
    f.check(within(editor.cursorY, 0, 199), value("cursorY", editor.cursorY));
    f.check(within(editor.ticks, 1, 5), value("ticks", editor.ticks));
    // Only the three lowest bits may be set: 5 passes, 8 fails.
    f.check((editor.mouseButtons & ~7u) == 0, value("mouseButtons", editor.mouseButtons));
    f.check(editor.clearColour <= 1, value("clearColour", editor.clearColour));
    checkView(f);
    f.check(historyBytes() <= historyByteLimit, value("historyBytes", int64_t(historyBytes())));
    // Undo and redo steps are counted together against one limit.
    f.check(undoStepCount() + redoStepCount() <= historyStepLimit,
            value("undo and redo steps", undoStepCount() + redoStepCount()));
}

// Only layers 1 and 2, indices 0 and 1, may be current; indices 2 and 3 must stay hidden.
void checkLayerEditing(Findings& f) {
    const int32_t mode = editor.mode;
    const ScanCode key = editor.key;
    f.check(within(layerEdit.currentLayer, 0, 1), value("currentLayer", layerEdit.currentLayer));
    f.check(layerEdit.layerVisible[0] <= 1 && layerEdit.layerVisible[1] <= 1,
            "layer visibility flags beyond 0/1");
    f.check(layerEdit.layerVisible[2] == 0 && layerEdit.layerVisible[3] == 0, "layers 3 or 4 shown");
    f.check(within(layerEdit.selectedBlock, 0, 65535), value("selectedBlock", layerEdit.selectedBlock));
    // The block selection step clamps in every pass of modes 0 and 1; only a grab in this pass may
    // take a number above the block count from a cell.
    if ((mode == mapEditorMode && key != keyG) || mode == blockInfoEditorMode)
        f.check(layerEdit.selectedBlock <= mission.blockCount,
                value("selectedBlock", layerEdit.selectedBlock) + " above the block count " +
                    std::to_string(mission.blockCount));

    // The cursor cell was worked out for the layer current before the handler; 1, 2 and the options
    // page may change that layer afterwards in the same pass.
    const LayerHeader& h = mission.layers[layerEdit.currentLayer].header;
    // Keys 1, 2 and O are the ones that may switch or resize the current layer after the cursor
    // cell was found.
    const bool layerChangedByHandler = mode == mapEditorMode && (key == key1 || key == key2 || key == keyO);
    f.check(layerEdit.cursorCellX >= 0 && layerEdit.cursorCellY >= 0, "negative cursor cell");
    // An empty layer has no cell the cursor could be in, so only the lower bound is checked then.
    if (!layerChangedByHandler && h.xSize > 0 && h.ySize > 0)
        f.check(layerEdit.cursorCellX < h.xSize && layerEdit.cursorCellY < h.ySize,
                "cursor cell (" + std::to_string(layerEdit.cursorCellX) + ", " +
                    std::to_string(layerEdit.cursorCellY) + ") outside the current layer of " +
                    std::to_string(h.xSize) + " x " + std::to_string(h.ySize));

    const MapSelection& s = mapSelection;
    f.check(within(s.markState, markNone, markArea), value("markState", s.markState));
    // The copy sizes are checked only while the buffer holds something.
    if (s.copyBufferFull)
        f.check(within(s.copyWidth, 1, layerSide) && within(s.copyHeight, 1, layerSide),
                "copy buffer of " + std::to_string(s.copyWidth) + " x " + std::to_string(s.copyHeight));
    // A pass of mode 0 on an editable layer drops a mark with a corner outside it.
    if (mode == mapEditorMode && layerEditable(h) && s.markState != markNone) {
        f.check(s.x1 >= 0 && s.y1 >= 0 && s.x2 < h.xSize && s.y2 < h.ySize && s.x1 < h.xSize &&
                    s.y1 < h.ySize,
                "a mark corner outside the current layer");
        if (s.markState == markArea)
            f.check(s.x1 <= s.x2 && s.y1 <= s.y2, "marked area with its corners swapped");
    }
    // optionRow is checked in every mode, not only while the options page is open.
    f.check(within(layerOptions.optionRow, 0, layerOptionRows - 1),
            value("optionRow", layerOptions.optionRow));
}

// Range checks on every object editor's state in every pass; the checks that a hovered or edited
// slot is in use run only while that editor's mode is current, except for selectedStairs and
// closet names, which are checked in any mode.
void checkObjectEditors(Findings& f) {
    const int32_t mode = editor.mode;
    const ExactActorEditorState& actors = exactActorEditor;
    f.check(within(actors.selectedActorType, 1, 63), value("selectedActorType", actors.selectedActorType));
    // The range admits -1 besides the slot indices.
    f.check(within(actors.hoveredActor, -1, exactActorCapacity - 1),
            value("hoveredActor", actors.hoveredActor));
    if (mode == exactActorEditorMode && actors.hoveredActor >= 0)
        f.check(exactActorInUse(mission.exactActors[actors.hoveredActor]), "hoveredActor names a free slot");

    const RandomLocationEditorState& locations = randomLocationEditor;
    f.check(locationTypeListed(locations.selectedLocationType),
            value("selectedLocationType", locations.selectedLocationType));
    f.check(within(locations.locationSpin, 0, 1023), value("locationSpin", locations.locationSpin));
    // The upper bound is randomLocationEditable, not the full capacity of the list.
    f.check(within(locations.hoveredLocation, -1, randomLocationEditable - 1),
            value("hoveredLocation", locations.hoveredLocation));
    if (mode == randomActorEditorMode && locations.hoveredLocation >= 0)
        f.check(randomLocationInUse(mission.randomLocations[locations.hoveredLocation]),
                "hoveredLocation names a free slot");

    const StairsEditorState& stairs = stairsEditor;
    f.check(within(stairs.selectedStairs, -1, stairsCapacity - 1),
            value("selectedStairs", stairs.selectedStairs));
    f.check(within(stairs.hoveredStairs, -1, stairsCapacity - 1),
            value("hoveredStairs", stairs.hoveredStairs));
    if (stairs.selectedStairs >= 0)
        f.check(stairsInUse(mission.stairs[stairs.selectedStairs]), "selectedStairs names a slot not in use");

    const ClosetEditorState& closets = closetEditor;
    f.check(within(closets.currentCloset, 0, closetCapacity - 1),
            value("currentCloset", closets.currentCloset));
    // currentCloset is used as an index only when in range; a bad value is reported above instead.
    if (closets.closetNameEditing && within(closets.currentCloset, 0, closetCapacity - 1))
        f.check(closetInUse(mission.closets[closets.currentCloset]),
                "a name is typed into an unplaced closet");

    const LiftEditorState& lifts = liftEditor;
    f.check(within(lifts.currentLift, 0, liftCapacity - 1), value("currentLift", lifts.currentLift));
    f.check(within(lifts.liftValueRow, 0, 3), value("liftValueRow", lifts.liftValueRow));
    // A lift without floors has only its first value row to edit, so the row must stay 0.
    if (mode == liftEditorMode && within(lifts.currentLift, 0, liftCapacity - 1) &&
        mission.lifts[lifts.currentLift].floorCount == 0)
        f.check(lifts.liftValueRow == 0, value("liftValueRow of a lift without floors", lifts.liftValueRow));

    const ParameterEditorState& parameters = parameterEditor;
    f.check(within(parameters.parameterRow, 0, parameterRowCount - 1),
            value("parameterRow", parameters.parameterRow));
    // The row indexes parameterTable only when in range, and the column indexes the row's cells
    // only within cellCount.
    if (within(parameters.parameterRow, 0, parameterRowCount - 1)) {
        const ParameterRow& row = parameterTable[size_t(parameters.parameterRow)];
        f.check(within(parameters.parameterColumn, 0, row.cellCount - 1),
                value("parameterColumn", parameters.parameterColumn));
        if (mode == parameterEditorMode && within(parameters.parameterColumn, 0, row.cellCount - 1)) {
            const ParameterCell& cell = row.cells[parameters.parameterColumn];
            // Each cell points at the value it edits and carries its own bounds from the table.
            f.check(within(*cell.value, cell.minimum, cell.maximum),
                    value(std::string("selected parameter ") + row.label, *cell.value));
        }
    }

    const MessageEditorState& texts = messageEditor;
    // textColumn may reach the last byte of a slot, textRow only the last of the lines shown.
    f.check(within(texts.showVictoryText, 0, 1), value("showVictoryText", texts.showVictoryText));
    f.check(within(texts.textRow, 0, textLinesShown - 1), value("textRow", texts.textRow));
    f.check(within(texts.textColumn, 0, lineSlotBytes - 1), value("textColumn", texts.textColumn));
}

} // namespace

// Each group runs whatever earlier groups found, so one call reports every broken rule at once.
std::vector<std::string> invariantViolations() {
    Findings f;
    checkLayers(f);
    checkTexts(f);
    checkObjects(f);
    checkLoopState(f);
    checkLayerEditing(f);
    checkObjectEditors(f);
    return f.lines;
}
