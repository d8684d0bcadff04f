#pragma once
// Undo and redo of the mission in memory. A shadow copy holds the mission's editable content as it
// was when the last step closed (layer headers, the cells of the two editable layers, block info,
// parameters, texts, every slot array, the map header names). Closing a step compares the mission
// with the shadow, keeps only what differs (runs of changed bytes: cells, slots, fields) as one step
// of the history, and brings the shadow up to date; nothing is looked at between two closes. A step
// holds the bytes the mission does not hold now, so undoing or redoing it is one exchange of bytes.
#include <cstddef>
#include <cstdint>

constexpr int32_t historyStepLimit = 1000;            // the oldest step goes when one more is closed
constexpr size_t historyByteLimit = size_t(64) << 20; // and while the steps hold more than this

// Empties the history and takes the mission as it is now into the shadow (a load, the start).
void startMissionHistory();
// False until startMissionHistory has run, and again after resetMissionHistory.
bool missionHistoryStarted();
// Forgets the history and frees the shadow, for tests that run many scenarios.
void resetMissionHistory();

// Closes the step: what differs between the mission and the shadow becomes one undo step when record
// is true (and the steps that could be redone are dropped), or is only taken into the shadow when it
// is false. True when anything differed. The history must have been started.
bool closeMissionStep(bool record);

// Undoes the newest step, or redoes the step undone last: its bytes are exchanged with the mission's
// and the shadow follows. The open step must have been closed first. False when there is none.
bool undoMissionStep();
bool redoMissionStep();

int32_t undoStepCount();
int32_t redoStepCount();
size_t historyBytes(); // what the steps hold, their bookkeeping included; at most historyByteLimit

// A map cell that the step undone or redone last changed: a cell of layer 0 or 1, or the cell of an
// object (layer -1) as it stands before or after the change.
struct ChangedPlace {
    int32_t layer;
    int32_t x, y;
};
// Visits the places of the step undone or redone last, layer cells first in the order of the layer,
// until visit gives false. Changes without a place (parameters, texts, block info) are not visited.
void visitChangedPlaces(bool (*visit)(const ChangedPlace& place, void* context), void* context);

// The parts of the mission a step can change, one bit each.
enum MissionPart : uint32_t {
    layerPart = 1u << 0, // the editable layers' cells and every layer's header
    blockInfoPart = 1u << 1,
    exactActorPart = 1u << 2,
    randomLocationPart = 1u << 3,
    stairsPart = 1u << 4,
    closetPart = 1u << 5,
    liftPart = 1u << 6,
    parameterPart = 1u << 7,
    textPart = 1u << 8,
};
// The MissionPart bits of what the step undone or redone last changed, 0 when none; firstTextOffset,
// when given, receives the offset in MissionTexts of the first text byte it changed, or -1.
uint32_t changedParts(int32_t* firstTextOffset = nullptr);
