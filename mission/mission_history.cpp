/*
 * Keeps undo and redo for the mission in memory by comparing its editable content with a shadow
 * copy of it. closeMissionStep finds the bytes that differ from the shadow in each region, stores
 * their old values as runs in a step and brings the shadow up to date. Undo and redo swap a step's
 * bytes with the mission's, so after each use the step holds the other side of the change. When
 * the regions' sizes no longer match the shadow, the mission was replaced and the history starts
 * again from it. visitChangedPlaces and changedParts read back the step applied last, and the
 * oldest steps are dropped to keep within the step and byte limits.
 */
#include "mission/mission_history.h"

#include "mission/block_info_file.h"
#include "mission/mission.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace {

enum class RegionKind : uint8_t { plain, layerCells, exactActors, randomLocations, stairs, closets, lifts };

// One piece of the mission's editable content, compared and restored byte for byte.
struct Region {
    // Null with a size of 0 for a layer without cells or a mission without a block-info table.
    uint8_t* bytes;
    size_t size;
    RegionKind kind;
    int32_t layer; // layerCells only
    // A bit that changedParts ORs into its result, so a part of 0 adds nothing.
    uint32_t part; // the MissionPart it belongs to; 0 for what only a load changes
};

constexpr int32_t editableLayers = 2; // layers 3 and 4 change only with a load
// One region for the header names, one per layer header, one per editable layer's cells, and nine
// more: block-info table, block count, parameters, texts and the five object lists.
constexpr int32_t regionCount = 1 + layerCount + editableLayers + 9;

template <typename T> Region plainRegion(T& member, uint32_t part) {
    return {reinterpret_cast<uint8_t*>(&member), sizeof member, RegionKind::plain, -1, part};
}

template <typename T, size_t N> Region slotRegion(T (&slots)[N], RegionKind kind, uint32_t part) {
    return {reinterpret_cast<uint8_t*>(slots), sizeof slots, kind, -1, part};
}

// The order here is the region index that run headers store, so reordering it would make existing
// steps land in the wrong region. Sizes follow the mission as it is now, which is how shadowFits
// notices a replaced mission.
int32_t missionRegions(Region regions[regionCount]) {
    int32_t n = 0;
    regions[n++] = plainRegion(mission.mapHeaderNames, 0);
    for (Layer& layer : mission.layers) regions[n++] = plainRegion(layer.header, layerPart);
    for (int32_t i = 0; i < editableLayers; i++)
        regions[n++] = {reinterpret_cast<uint8_t*>(mission.layers[i].cells),
                        mission.layers[i].cells ? sizeof(uint16_t) * layerCapacity : 0,
                        RegionKind::layerCells, i, layerPart};
    size_t infoBytes = mission.blockInfo ? blockInfoEntryCount(mission) * sizeof(BlockInfo) : 0;
    regions[n++] = {reinterpret_cast<uint8_t*>(mission.blockInfo), infoBytes, RegionKind::plain, -1,
                    blockInfoPart};
    regions[n++] = plainRegion(mission.blockCount, 0);
    regions[n++] = plainRegion(mission.parameters, parameterPart);
    regions[n++] = plainRegion(mission.texts, textPart);
    regions[n++] = slotRegion(mission.exactActors, RegionKind::exactActors, exactActorPart);
    regions[n++] = slotRegion(mission.randomLocations, RegionKind::randomLocations, randomLocationPart);
    regions[n++] = slotRegion(mission.stairs, RegionKind::stairs, stairsPart);
    regions[n++] = slotRegion(mission.closets, RegionKind::closets, closetPart);
    regions[n++] = slotRegion(mission.lifts, RegionKind::lifts, liftPart);
    return n;
}

// A step is runs, one after another: a header, then the bytes the mission does not hold now.
struct RunHeader {
    uint8_t region;
    uint32_t offset;
    uint32_t length;
};
// 1 + 4 + 4 bytes written with memcpy, so a stored header is packed rather than sizeof(RunHeader)
// with its padding; offset and length are in native byte order.
constexpr size_t runHeaderBytes = 9;
// Differing bytes closer than this share one run: a header costs more than the equal bytes between.
constexpr size_t runGap = 16;
// What a step costs beyond its bytes: the vector and its place in the history.
constexpr size_t stepOverhead = sizeof(std::vector<uint8_t>) + 16;

void putHeader(std::vector<uint8_t>& step, const RunHeader& h) {
    uint8_t bytes[runHeaderBytes];
    bytes[0] = h.region;
    std::memcpy(bytes + 1, &h.offset, 4);
    std::memcpy(bytes + 5, &h.length, 4);
    step.insert(step.end(), bytes, bytes + runHeaderBytes);
}

RunHeader getHeader(const uint8_t* at) {
    RunHeader h;
    h.region = at[0];
    std::memcpy(&h.offset, at + 1, 4);
    std::memcpy(&h.length, at + 5, 4);
    return h;
}

struct History {
    bool started;
    // Per region, the mission's bytes as of the last close, undo or redo.
    std::vector<uint8_t> shadow[regionCount];
    std::deque<std::vector<uint8_t>> steps; // [0, undoCount) can be undone, the rest redone
    size_t undoCount;
    // The sum of stepCost over every step held.
    size_t bytes;
    std::vector<uint8_t> scratch; // the step being closed
    std::ptrdiff_t lastApplied;   // the step undone or redone last, -1 when none
};

History history;

// Counts the capacity, not the size, so memory a vector holds but does not use still counts toward
// the byte limit.
size_t stepCost(const std::vector<uint8_t>& step) {
    return step.capacity() + stepOverhead;
}

// The first byte at or after from where a and b differ; n when none does.
size_t nextDifference(const uint8_t* a, const uint8_t* b, size_t from, size_t n) {
    // Whole blocks are checked with memcmp first, then the differing block byte by byte. From 0
    // with a first difference at 300: block 0 to 255 is equal, 256 to 511 is not, and the scan
    // goes on from 256 to 300.
    constexpr size_t block = 256;
    size_t i = from;
    while (i < n) {
        size_t length = std::min(block, n - i);
        if (std::memcmp(a + i, b + i, length) != 0) break;
        i += length;
    }
    while (i < n && a[i] == b[i]) i++;
    return i;
}

// The end of the run that begins with a difference at start: it goes on over gaps shorter than runGap.
size_t runEnd(const uint8_t* a, const uint8_t* b, size_t start, size_t n) {
    // With a difference at 10, equal bytes 11 to 20 and a difference at 21, the gap is 10, below
    // runGap, so the run ends at 22; had bytes 11 to 26 been equal, the scan stops after 16 and
    // the run ends at 11.
    size_t end = start + 1;
    for (size_t j = end; j < n;) {
        if (a[j] != b[j]) {
            end = ++j;
            continue;
        }
        while (j < n && j - end < runGap && a[j] == b[j]) j++;
        if (j == n || j - end >= runGap) break;
    }
    return end;
}

// Compares only sizes, not contents.
bool shadowFits(const Region* regions, int32_t count) {
    for (int32_t i = 0; i < count; i++)
        if (history.shadow[i].size() != regions[i].size) return false;
    return true;
}

// A new step after an undo discards every step that could have been redone.
void dropRedoSteps() {
    while (history.steps.size() > history.undoCount) {
        history.bytes -= stepCost(history.steps.back());
        history.steps.pop_back();
    }
}

void keepWithinLimits() {
    // The newest step is always kept, even when it alone is over the byte limit; each dropped
    // front step was undoable, so undoCount goes down with it.
    while (history.steps.size() > 1 &&
           (history.steps.size() > size_t(historyStepLimit) || history.bytes > historyByteLimit)) {
        history.bytes -= stepCost(history.steps.front());
        history.steps.pop_front();
        if (history.undoCount > 0) history.undoCount--;
    }
}

// Exchanges the step's bytes with the mission's, and the shadow follows the mission.
void exchange(std::vector<uint8_t>& step) {
    Region regions[regionCount];
    int32_t count = missionRegions(regions);
    size_t at = 0;
    while (at + runHeaderBytes <= step.size()) {
        RunHeader h = getHeader(step.data() + at);
        uint8_t* data = step.data() + at + runHeaderBytes;
        at += runHeaderBytes + h.length;
        // Runs that do not fit a region as it is now are skipped; at already points past them.
        if (h.region >= count) continue;
        const Region& r = regions[h.region];
        if (size_t(h.offset) + h.length > r.size || !r.bytes) continue;
        // Swapping rather than copying leaves the step holding the bytes it replaced, which is
        // what the opposite move needs.
        std::swap_ranges(r.bytes + h.offset, r.bytes + h.offset + h.length, data);
        std::memcpy(history.shadow[h.region].data() + h.offset, r.bytes + h.offset, h.length);
        // Counts each run applied to the random location list.
        if (r.kind == RegionKind::randomLocations) mission.randomLocationWrites++;
    }
}

size_t recordSize(RegionKind kind) {
    switch (kind) {
    case RegionKind::exactActors:
        return sizeof(ExactActor);
    case RegionKind::randomLocations:
        return sizeof(RandomLocation);
    case RegionKind::stairs:
        return sizeof(StairsRecord);
    case RegionKind::closets:
        return sizeof(NetworkCloset);
    case RegionKind::lifts:
        return sizeof(Lift);
    default:
        return 0;
    }
}

// The cells an object record stands on; false when visit asked to stop.
bool visitRecordPlaces(RegionKind kind, const uint8_t* bytes, bool (*visit)(const ChangedPlace&, void*),
                       void* context) {
    // The layer is -1: an object's place is on no one layer.
    auto place = [&](int32_t x, int32_t y) { return visit(ChangedPlace{-1, x, y}, context); };
    switch (kind) {
    case RegionKind::exactActors: {
        ExactActor a;
        std::memcpy(&a, bytes, sizeof a);
        return !exactActorInUse(a) || place(a.x, a.y);
    }
    case RegionKind::randomLocations: {
        RandomLocation r;
        std::memcpy(&r, bytes, sizeof r);
        return !randomLocationInUse(r) || place(r.x, r.y);
    }
    case RegionKind::stairs: {
        StairsRecord s;
        std::memcpy(&s, bytes, sizeof s);
        if (!stairsInUse(s)) return true;
        if (!place(s.startX, s.startY)) return false;
        // An end with an x or y of 0 is not visited.
        return s.endX == 0 || s.endY == 0 || place(s.endX, s.endY);
    }
    case RegionKind::closets: {
        NetworkCloset c;
        std::memcpy(&c, bytes, sizeof c);
        return !closetInUse(c) || place(c.x, c.y);
    }
    case RegionKind::lifts: {
        Lift l;
        std::memcpy(&l, bytes, sizeof l);
        // The floor count is clamped to the slots, so a bad count reads no further than the
        // record.
        int32_t floors = std::clamp(l.floorCount, 0, liftFloorSlots);
        for (int32_t k = 0; k < floors; k++) {
            const LiftFloorPosition& p = l.floorPositions[k];
            if ((p.x != 0 || p.y != 0) && !place(p.x, p.y)) return false;
        }
        return true;
    }
    default:
        return true;
    }
}

} // namespace

void startMissionHistory() {
    Region regions[regionCount];
    int32_t count = missionRegions(regions);
    // The shadow becomes a full copy of every region, and every step is cleared.
    for (int32_t i = 0; i < count; i++)
        history.shadow[i].assign(regions[i].bytes, regions[i].bytes + regions[i].size);
    history.steps.clear();
    history.undoCount = 0;
    history.bytes = 0;
    history.lastApplied = -1;
    history.started = true;
}

bool missionHistoryStarted() {
    return history.started;
}

void resetMissionHistory() {
    history = History();
}

bool closeMissionStep(bool record) {
    history.lastApplied = -1;
    Region regions[regionCount];
    int32_t count = missionRegions(regions);
    if (!history.started || !shadowFits(regions, count)) {
        // The mission was replaced behind the history's back: start again from it.
        startMissionHistory();
        return false;
    }
    // The scratch vector is reused between calls; the stored step is a copy of it.
    std::vector<uint8_t>& step = history.scratch;
    step.clear();
    for (int32_t i = 0; i < count; i++) {
        const size_t n = regions[i].size;
        uint8_t* now = regions[i].bytes;
        uint8_t* before = history.shadow[i].data();
        for (size_t start = nextDifference(before, now, 0, n); start < n;
             start = nextDifference(before, now, start, n)) {
            size_t end = runEnd(before, now, start, n);
            if (record) {
                putHeader(step, {uint8_t(i), uint32_t(start), uint32_t(end - start)});
                step.insert(step.end(), before + start, before + end);
            }
            // A run of one region never reaches 4 GiB: the largest region is a layer's 540800 bytes.
            std::memcpy(before + start, now + start, end - start);
            // The next search starts at the run's end, past the bytes just copied into the shadow.
            start = end;
            // Without recording, one byte per run is pushed only so that step.empty() can tell
            // whether anything changed.
            if (!record) step.push_back(0); // only to tell that something differed
        }
    }
    if (step.empty()) return false;
    if (record) {
        dropRedoSteps();
        // Steps are added only when recording; a non-recording close still moves the shadow, so
        // the change can never be undone.
        history.steps.emplace_back(step.begin(), step.end());
        history.bytes += stepCost(history.steps.back());
        history.undoCount++;
        keepWithinLimits();
    }
    return true;
}

// False, with the history started again, when the mission was replaced behind its back since the
// shadow was made: no step is laid over a mission it was not made on.
static bool historyFitsMission() {
    Region regions[regionCount];
    int32_t count = missionRegions(regions);
    if (shadowFits(regions, count)) return true;
    startMissionHistory();
    return false;
}

bool undoMissionStep() {
    if (!history.started || history.undoCount == 0 || !historyFitsMission()) return false;
    // undoCount is lowered before the exchange, so the step at the new count is the last one done.
    history.undoCount--;
    exchange(history.steps[history.undoCount]);
    history.lastApplied = std::ptrdiff_t(history.undoCount);
    return true;
}

bool redoMissionStep() {
    if (!history.started || history.undoCount == history.steps.size() || !historyFitsMission()) return false;
    // The step at undoCount is the first undone one; it is applied, then counted as done.
    exchange(history.steps[history.undoCount]);
    history.lastApplied = std::ptrdiff_t(history.undoCount);
    history.undoCount++;
    return true;
}

int32_t undoStepCount() {
    return int32_t(history.undoCount);
}

int32_t redoStepCount() {
    return int32_t(history.steps.size() - history.undoCount);
}

size_t historyBytes() {
    return history.bytes;
}

void visitChangedPlaces(bool (*visit)(const ChangedPlace& place, void* context), void* context) {
    // Only the step undone or redone last; closing a step clears lastApplied, so nothing is
    // visited after an edit.
    if (history.lastApplied < 0 || size_t(history.lastApplied) >= history.steps.size()) return;
    const std::vector<uint8_t>& step = history.steps[size_t(history.lastApplied)];
    Region regions[regionCount];
    int32_t count = missionRegions(regions);
    for (size_t at = 0; at + runHeaderBytes <= step.size();) {
        RunHeader h = getHeader(step.data() + at);
        const uint8_t* data = step.data() + at + runHeaderBytes; // the bytes before the change was applied
        at += runHeaderBytes + h.length;
        if (h.region >= count || h.length == 0 || size_t(h.offset) + h.length > regions[h.region].size)
            continue;
        const Region& r = regions[h.region];
        if (r.kind == RegionKind::layerCells) {
            const LayerHeader& header = mission.layers[r.layer].header;
            if (header.xSize <= 0 || header.ySize <= 0) continue;
            // Cells are 2 bytes. With an offset of 6, a length of 4 and an xSize of 100, the run
            // covers cells 3 and 4, visited as (3, 0) and (4, 0).
            size_t first = h.offset / 2, last = (size_t(h.offset) + h.length - 1) / 2;
            for (size_t c = first; c <= last; c++) {
                int32_t x = int32_t(c % size_t(header.xSize)), y = int32_t(c / size_t(header.xSize));
                if (y >= header.ySize) break;
                if (!visit(ChangedPlace{r.layer, x, y}, context)) return;
            }
            continue;
        }
        size_t size = recordSize(r.kind);
        if (size == 0) continue;
        uint8_t before[std::max({sizeof(ExactActor), sizeof(RandomLocation), sizeof(StairsRecord),
                                 sizeof(NetworkCloset), sizeof(Lift)})];
        // Each record the run touches is visited twice: as it is now and as it was, so both the
        // old and the new places are reported.
        for (size_t slot = h.offset / size; slot * size < size_t(h.offset) + h.length; slot++) {
            const uint8_t* now = r.bytes + slot * size;
            if (!visitRecordPlaces(r.kind, now, visit, context)) return;
            // The record as it was: the run's bytes laid over it.
            std::memcpy(before, now, size);
            size_t from = std::max(slot * size, size_t(h.offset)),
                   to = std::min((slot + 1) * size, size_t(h.offset) + h.length);
            std::memcpy(before + (from - slot * size), data + (from - h.offset), to - from);
            if (!visitRecordPlaces(r.kind, before, visit, context)) return;
        }
    }
}

// The OR of the parts of every run in the step applied last; 0 when none was applied.
uint32_t changedParts(int32_t* firstTextOffset) {
    if (firstTextOffset) *firstTextOffset = -1;
    if (history.lastApplied < 0 || size_t(history.lastApplied) >= history.steps.size()) return 0;
    const std::vector<uint8_t>& step = history.steps[size_t(history.lastApplied)];
    Region regions[regionCount];
    int32_t count = missionRegions(regions);
    uint32_t parts = 0;
    for (size_t at = 0; at + runHeaderBytes <= step.size();) {
        RunHeader h = getHeader(step.data() + at);
        at += runHeaderBytes + h.length;
        if (h.region >= count || h.length == 0) continue;
        const Region& r = regions[h.region];
        // The offset within the texts of the first text run, for the caller to find the line that
        // changed.
        if (r.part == textPart && firstTextOffset && *firstTextOffset < 0)
            *firstTextOffset = int32_t(h.offset);
        parts |= r.part;
    }
    return parts;
}
