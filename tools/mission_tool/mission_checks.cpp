/*
 * Runs every check on a mission the tool has loaded and collects the problems as Findings, each
 * placed by file and, where known, byte offset, record and map cell. A single Checker carries the
 * tool mission, its Mission, the file names used in reports and the growing list of findings
 * through every check function. Each check calls add, then sets the place on the returned finding
 * before the next add. checkMission always runs the name, file and block-number checks, and runs
 * the record checks only when the mission file was read. findingPlace and findingLine turn a
 * finding into the text check prints.
 */
#include "tools/mission_tool/mission_checks.h"

#include "mission/actor_types.h"
#include "mission/block_info_file.h"
#include "mission/mission_file.h"
#include "mission/parameter_fields.h"
#include "mission/record_fields.h"
#include "platform/resource_file.h"
#include "render/block_set.h"
#include "tools/mission_tool/mission_summary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

namespace {

constexpr int32_t editorLineCharacters =
    40; // the characters the message editor lets a designer type on a line

constexpr const IntegerField<ExactActor>& actorTypeField = fieldOf(exactActorFields, &ExactActor::type);
// Ties the type field's range to the actor type table at compile time, so checkExactActors can
// pass any type inside the field's range to actorTypeName.
static_assert(actorTypeField.maximum == actorTypeCount - 1, "the actor types are the actor type table's");

// State shared by all check functions. The four file names are the ones reports show, built from
// tool.name. The paths actually opened are built from tool.base, as absence's callers do.
struct Checker {
    const ToolMission& tool;
    const Mission& m;
    std::vector<Finding> findings;
    std::string mapFile, blockFile, infoFile, missionFile;
};

// printf-style formatting into a 512-byte buffer; vsnprintf cuts longer output to 511 characters.
// The attribute lets the compiler check the arguments against the pattern (pattern is argument 1,
// values start at 2).
__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...) {
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Appends the finding and returns the stored copy so the caller can set offset, record or cell on
// it. The reference is only good until the next add, because push_back may move the vector's
// storage, so callers finish with it first.
Finding& add(Checker& c, Severity severity, const char* code, const std::string& file, std::string message) {
    Finding f;
    f.severity = severity;
    f.code = code;
    f.file = file;
    f.message = std::move(message);
    c.findings.push_back(f);
    return c.findings.back();
}

// Returns the same finding so it can be chained after add.
Finding& atCell(Finding& f, int32_t x, int32_t y) {
    f.hasCell = true;
    f.cellX = x;
    f.cellY = y;
    return f;
}

// Text for the section a mission read ended in, used in the "file ends inside" message.
const char* sectionName(MissionSection section) {
    switch (section) {
    case MissionSection::parameters:
        return "the parameters";
    case MissionSection::briefing:
        return "the briefing text";
    case MissionSection::victory:
        return "the victory text";
    case MissionSection::levelValues:
        return "the per-level values";
    case MissionSection::stairs:
        return "the stairs list";
    case MissionSection::closets:
        return "the closet list";
    case MissionSection::lifts:
        return "the lift list";
    case MissionSection::exactActors:
        return "the exact actor list";
    case MissionSection::randomLocations:
        return "the random location groups";
    case MissionSection::end:
        return "the end";
    }
    // Reached only for a value outside the listed enum cases.
    return "the file";
}

// ---- Files ---------------------------------------------------------------------------------

// Why a file of the mission was not read: "is missing", or "is not a plain file" for a pipe or a
// folder under its name, which the readers refuse rather than wait on.
std::string absence(const std::string& path) {
    const std::string why = whyNotOpened(path.c_str());
    // Any other reason from whyNotOpened is passed on unchanged. For example, a missing map gives
    // "the map file is missing: the map is empty".
    return why == "missing" ? "is missing" : why == "not a plain file" ? "is " + why : why;
}

// Turns the map reader's report into findings. When the file was not opened, that is the only
// finding, since the other report fields say nothing then.
void checkMapFile(Checker& c) {
    const MapReadReport& r = c.tool.load.map;
    if (!r.opened) {
        add(c, Severity::error, "file-missing", c.mapFile,
            "the map file " + absence(c.tool.base + ".map") + ": the map is empty");
        return;
    }
    // A negative value means the read did not end early. Layer 0 stands for the block set names at
    // the file's start, and 1 to 4 for the layers, so only a positive value gets a record.
    if (r.endedEarlyLayer >= 0) {
        Finding& f =
            add(c, Severity::error, "file-ends-early", c.mapFile,
                r.endedEarlyLayer == 0
                    ? std::string("the file ends inside the block set names")
                    : format("the file ends inside layer %d: its missing cells read as 0, the layers after "
                             "it keep their empty sizes",
                             r.endedEarlyLayer));
        f.offset = int64_t(r.endedEarlyAt);
        if (r.endedEarlyLayer > 0) f.record = format("layer %d", r.endedEarlyLayer);
    }
    // firstRecord is the number of the first refused layer, and firstOffset is where its header
    // lies.
    if (r.refusedLayer.count) {
        Finding& f =
            add(c, Severity::error, "layer-size", c.mapFile,
                format("layer %d is %d x %d cells, outside 0..520: it and the layers after it are not read",
                       r.refusedLayer.firstRecord, r.refusedXSize, r.refusedYSize));
        f.offset = int64_t(r.refusedLayer.firstOffset);
        f.record = format("layer %d", r.refusedLayer.firstRecord);
    }
    if (r.trailingBytes && !r.refusedLayer.count) // after a refused layer nothing more is read anyway
        add(c, Severity::warning, "trailing-bytes", c.mapFile,
            format("%llu bytes after the last layer are ignored (and dropped by the next save)",
                   static_cast<unsigned long long>(r.trailingBytes)))
            .offset = int64_t(r.size - r.trailingBytes);
}

// Reports at most one block set finding. A block set that loaded after the map's named set was
// tried is only a warning. A set that failed to open and a set that opened but did not load are
// errors.
void checkBlockFiles(Checker& c) {
    const MissionLoadReport& load = c.tool.load;
    if (load.blockSetNamedTried && load.blockSetLoaded)
        add(c, Severity::warning, "file-missing", c.blockFile,
            "the mission's own block set is missing: the editor uses " + lastComponent(load.blockSetPath) +
                ", the block set its map names");
    else if (!load.blockSetOpened)
        add(c, Severity::error, "file-missing", c.blockFile,
            "the block set " + absence(load.blockSetPath) + ": no block can be drawn");
    else if (!load.blockSetLoaded)
        add(c, Severity::error, "file-damaged", c.blockFile,
            "the block set does not read cleanly (its header, entries or pictures lie outside the file, or "
            "its "
            "block size is 0): the editor draws no block");
    const BlockInfoReadReport& info = load.blockInfo;
    // Without the block-info file there is nothing more to measure, so the size checks are
    // skipped.
    if (!info.opened) {
        add(c, Severity::warning, "file-missing", c.infoFile,
            "the block-info file " + absence(c.tool.base + ".inf") +
                ": every block has no flags (no walls, no obstacles)");
        return;
    }
    // Each block's flags take 16 bytes, so size / 16 is the first block left without flags. For
    // example, 800 bytes for 100 blocks (1600 expected) leaves blocks 50 on without flags.
    if (info.size < info.expectedBytes)
        add(c, Severity::warning, "file-ends-early", c.infoFile,
            format("the file holds %llu bytes, the %d blocks need %llu: blocks from %llu on have no flags",
                   static_cast<unsigned long long>(info.size), c.m.blockCount,
                   static_cast<unsigned long long>(info.expectedBytes),
                   static_cast<unsigned long long>(info.size / 16)))
            .offset = int64_t(info.size);
    else if (info.size > info.expectedBytes) {
        // Whole entries beyond the block set (up to block 65535) are kept by a save; the rest is dropped.
        const uint64_t keptEnd = std::min<uint64_t>(info.size / 16, blockInfoEntryLimit) * 16;
        // For example, 100 blocks expect 1600 bytes. At 1650 bytes, 1650 / 16 = 103 whole entries
        // gives keptEnd 1648, so 48 bytes are kept and 2 dropped. kept is 0 when the whole entries
        // do not reach past the block set.
        const uint64_t kept = keptEnd > info.expectedBytes ? keptEnd - info.expectedBytes : 0;
        const uint64_t dropped = info.size - info.expectedBytes - kept;
        // The offset is where the surplus begins: right after the last block's flags.
        add(c, Severity::warning, "trailing-bytes", c.infoFile,
            format(
                "%llu bytes after the flags of block %d belong to no block of the block set: %llu are kept "
                "unchanged by the next save, %llu dropped",
                static_cast<unsigned long long>(info.size - info.expectedBytes), c.m.blockCount,
                static_cast<unsigned long long>(kept), static_cast<unsigned long long>(dropped)))
            .offset = int64_t(info.expectedBytes);
    }
}

// One error for a kind of dropped or cut data, however often it happened. For example, count 3
// appends " (3 times)". The offset is always that of the first occurrence.
void reportDropped(Checker& c, const ReadFinding& found, const char* code, const std::string& what) {
    if (!found.count) return;
    Finding& f = add(c, Severity::error, code, c.missionFile,
                     found.count == 1 ? what : what + format(" (%d times)", found.count));
    f.offset = int64_t(found.firstOffset);
}

void checkMissionFile(Checker& c) {
    const MissionLoadReport& load = c.tool.load;
    // A file that opened but could not be read is damaged rather than missing. Either way, the
    // section checks below are skipped because no report from them exists.
    if (!load.missionRead) {
        add(c, Severity::error, load.missionOpened ? "file-damaged" : "file-missing", c.missionFile,
            load.missionOpened
                ? "the mission file cannot be read"
                : "the mission file " + absence(c.tool.base + ".mis") + ": no parameters, texts or objects");
        return;
    }
    const MissionReadReport& r = load.mission;
    // The offset is where reading stopped, and sectionName gives the section that was being read.
    if (r.endedEarly)
        add(c, Severity::error, "file-ends-early", c.missionFile,
            format("the file ends inside %s: everything after it reads as 0 or empty",
                   sectionName(r.endedIn)))
            .offset = int64_t(r.endedEarlyAt);
    // firstRecord plus one is the line number shown in the message.
    reportDropped(c, r.longTextLines, "text-line-too-long",
                  format("text line %d is longer than 79 characters: the rest is cut",
                         r.longTextLines.firstRecord + 1));
    reportDropped(c, r.linesBeyondSlots, "text-too-long",
                  "a text has more than 51 lines: the lines after are dropped");
    reportDropped(c, r.longClosetNames, "closet-name-too-long",
                  format("the name of closet %d is longer than 15 characters: the rest is cut",
                         r.longClosetNames.firstRecord));
    reportDropped(c, r.stairsBeyond, "too-many-stairs", "more than 256 stairs: the ones after are dropped");
    reportDropped(c, r.closetsBeyond, "too-many-closets", "more than 64 closets: the ones after are dropped");
    reportDropped(c, r.liftsBeyond, "too-many-lifts", "more than 64 lifts: the ones after are dropped");
    reportDropped(c, r.exactActorsBeyond, "too-many-actors",
                  "more than 2048 exact actors: the ones after are dropped");
    reportDropped(c, r.randomLocationsBeyond, "too-many-random-locations",
                  "more than 32768 random locations: the ones after are dropped");
    // Both lift floor problems share one code but keep separate counts and messages, so a mission
    // can get two lift-floors findings.
    reportDropped(
        c, r.liftFloorsOutside, "lift-floors",
        format("lift record %d serves floors outside 0..9 (floorCount + firstFloor above 10): those "
               "floors are dropped",
               r.liftFloorsOutside.firstRecord));
    reportDropped(c, r.liftsWithoutFloors, "lift-floors",
                  format("lift record %d serves no floor within 0..9: it is dropped",
                         r.liftsWithoutFloors.firstRecord));
    // As in the map file, the offset is size minus the trailing count, the first ignored byte.
    if (r.trailingBytes)
        add(c, Severity::warning, "trailing-bytes", c.missionFile,
            format(
                "%llu bytes after the last random location group are ignored (and dropped by the next save)",
                static_cast<unsigned long long>(r.trailingBytes)))
            .offset = int64_t(r.size - r.trailingBytes);
}

// ---- Map -----------------------------------------------------------------------------------

void checkBlockNumbers(Checker& c) {
    if (!c.tool.load.blockSetLoaded) return; // the missing block set is reported already
    // Only layers whose header marks them present are scanned.
    for (int32_t i = 0; i < layerCount; i++) {
        const Layer& layer = c.m.layers[i];
        if (!layerPresent(layer.header)) continue;
        int64_t count = 0;
        int32_t firstX = 0, firstY = 0;
        uint16_t first = 0;
        for (int32_t y = 0; y < layer.header.ySize; y++)
            for (int32_t x = 0; x < layer.header.xSize; x++) {
                uint16_t n = layerCell(layer, x, y);
                // Numbers 0 up to and including blockCount pass, and only numbers above it are
                // counted. For example, with blockCount 200, cells holding 201 and 300 give count
                // 2 and first 201, with the cell of the 201 if it comes first in row order.
                if (n <= c.m.blockCount) continue;
                if (count++ == 0) firstX = x, firstY = y, first = n;
            }
        if (!count) continue;
        Finding& f =
            add(c, Severity::error, "block-above-count", c.mapFile,
                format("%lld cells hold block numbers above the block count %d (the first holds %u): "
                       "they draw nothing",
                       static_cast<long long>(count), c.m.blockCount, first));
        // Layers are named from 1, so array index 0 is "layer 1".
        f.record = format("layer %d", i + 1);
        atCell(f, firstX, firstY);
    }
}

// ---- Mission values ------------------------------------------------------------------------

// In the order of the parameter page, named by its labels.
void checkParameters(Checker& c) {
    // Each page row covers row.count consecutive entries of parameterFields starting at row.first.
    // Each field yields one value, or one per difficulty level when field.levels is set, and the
    // index k picks the level name.
    for (const ParameterPageRow& row : parameterPageRows)
        for (int32_t i = 0; i < row.count; i++) {
            const ParameterField& field = parameterFields[row.first + i];
            const std::span<const int32_t> values = parameterValues(c.m.parameters, field);
            for (size_t k = 0; k < values.size(); k++) {
                const int32_t value = values[k];
                if (value >= field.minimum && value <= field.maximum) continue;
                // A per-level field is named by the row label plus its level. A plain field in a
                // row of several gets "(value n)" counted from 1. A row's only field keeps the
                // bare label.
                std::string name = row.label;
                if (field.levels)
                    name += std::string(" ") + difficultyLevelNames[k];
                else if (row.count > 1)
                    name += format(" (value %d)", i + 1);
                // Every out-of-range value gets its own finding, so one field can report once per
                // level.
                Finding& f = add(c, Severity::error, "parameter-range", c.missionFile,
                                 format("%d is outside %d..%d: the editor clamps it when it is selected",
                                        value, field.minimum, field.maximum));
                f.record = "parameter " + name;
            }
        }
}

// A cell where an object stands: not on column or row 0, inside layer 1.
void checkObjectCell(Checker& c, const std::string& record, int32_t x, int32_t y, const char* what) {
    // Layer 1 is the floor that object cells are measured against.
    const LayerHeader& floor = c.m.layers[0].header;
    // The zero test comes first, so a coordinate of 0 gives cell-zero and never cell-outside. A
    // negative or too-large coordinate gives cell-outside. At most one finding is made per call.
    if (x == 0 || y == 0) {
        Finding& f = add(c, Severity::error, "cell-zero", c.missionFile,
                         format("%s stands on column or row 0, which means \"not set\"", what));
        f.record = record;
        atCell(f, x, y);
    } else if (x < 0 || y < 0 || x >= floor.xSize || y >= floor.ySize) {
        Finding& f = add(c, Severity::error, "cell-outside", c.missionFile,
                         format("%s lies outside layer 1 (%d x %d cells)", what, floor.xSize, floor.ySize));
        f.record = record;
        atCell(f, x, y);
    }
}

// The direction field of a record, against the range of its field.
template <typename Record>
void checkDirection(Checker& c, const std::string& record, const Record& r, const IntegerField<Record>& field,
                    const char* what) {
    // The field's member pointer picks which direction of the record is read. Both bounds are
    // inclusive.
    const int32_t direction = r.*field.member;
    if (direction >= field.minimum && direction <= field.maximum) return;
    add(c, Severity::error, "direction-range", c.missionFile,
        format("%s %d is outside %d..%d", what, direction, field.minimum, field.maximum))
        .record = record;
}

void checkExactActors(Checker& c) {
    // Every slot up to the capacity is visited, and only slots exactExactActorInUse accepts are
    // checked.
    for (int32_t i = 0; i < exactActorCapacity; i++) {
        const ExactActor& a = c.m.exactActors[i];
        if (!exactActorInUse(a)) continue;
        const std::string record = format("exact actor %d", i);
        // The range test comes before the name test, so actorTypeName is only called with a type
        // in range. The direction and cell are checked whatever the type's result.
        if (a.type < actorTypeField.minimum || a.type > actorTypeField.maximum) {
            Finding& f = add(c, Severity::error, "actor-type", c.missionFile,
                             format("type %d is outside the actor types %d..%d", a.type,
                                    actorTypeField.minimum, actorTypeField.maximum));
            f.record = record;
            atCell(f, a.x, a.y);
        } else if (std::strstr(actorTypeName(a.type), "(DON'T USE)")) {
            Finding& f = add(c, Severity::warning, "actor-type", c.missionFile,
                             format("type %d is %s", a.type, actorTypeName(a.type)));
            f.record = record;
            atCell(f, a.x, a.y);
        }
        checkDirection(c, record, a, fieldOf(exactActorFields, &ExactActor::direction), "the direction");
        checkObjectCell(c, record, a.x, a.y, "the actor");
    }
}

void checkRandomLocations(Checker& c) {
    // Each cell of a group once: the first location of a group on a cell, by (type, x, y).
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> firstAt;
    for (int32_t i = 0; i < randomLocationCapacity; i++) {
        const RandomLocation& r = c.m.randomLocations[i];
        if (!randomLocationInUse(r)) continue;
        const std::string record = format("random location %d (%s)", i, randomLocationName(r.type));
        // The cell is checked for every location, repeated or not, before the repeat test.
        checkObjectCell(c, record, r.x, r.y, "the location");
        // try_emplace stores i only when the key is new. Otherwise first points at the earlier
        // entry. For example, locations 3 and 7 both of type 2 at (10, 5) make 7 be reported as
        // repeating 3.
        const auto [first, isFirst] = firstAt.try_emplace({int32_t(r.type), r.x, r.y}, i);
        if (isFirst) continue;
        Finding& f = add(c, Severity::warning, "random-location-repeated", c.missionFile,
                         format("repeats random location %d, the same cell in the same group (each click "
                                "of the editor adds one, also on a cell that has one)",
                                first->second));
        f.record = record;
        atCell(f, r.x, r.y);
    }
}

void checkStairs(Checker& c) {
    for (int32_t i = 0; i < stairsCapacity; i++) {
        const StairsRecord& s = c.m.stairs[i];
        const std::string record = format("stairs %d", i);
        // A slot that is neither in use nor free is reported at its start cell. The end and
        // directions are not looked at then.
        if (!stairsInUse(s)) {
            if (!stairsFree(s)) {
                Finding& f =
                    add(c, Severity::error, "stairs-start", c.missionFile,
                        "the start has one coordinate 0: the stairs are neither placed nor free, are not "
                        "drawn and are lost at the next save");
                f.record = record;
                atCell(f, s.startX, s.startY);
            }
            continue;
        }
        checkObjectCell(c, record + " start", s.startX, s.startY, "the start");
        checkDirection(c, record, s, fieldOf(stairsFields, &StairsRecord::startDirection),
                       "the start direction");
        // An end with either coordinate 0 counts as missing, and the finding is then placed at the
        // start cell. The end's cell and direction are only checked when an end exists.
        if (s.endX == 0 || s.endY == 0) {
            Finding& f = add(c, Severity::error, "stairs-without-end", c.missionFile,
                             "the stairs have no end (the editor counts them as INCOMPLETE)");
            f.record = record;
            atCell(f, s.startX, s.startY);
        } else {
            checkObjectCell(c, record + " end", s.endX, s.endY, "the end");
            checkDirection(c, record, s, fieldOf(stairsFields, &StairsRecord::endDirection),
                           "the end direction");
        }
    }
}

void checkClosets(Checker& c) {
    for (int32_t i = 0; i < closetCapacity; i++) {
        const NetworkCloset& closet = c.m.closets[i];
        const std::string record = format("closet %d", i);
        // An unused closet is reported only when a coordinate is nonzero. A slot with both
        // coordinates 0 passes quietly.
        if (!closetInUse(closet)) {
            if (closet.x != 0 || closet.y != 0) {
                Finding& f =
                    add(c, Severity::error, "closet-cell", c.missionFile,
                        "one coordinate is 0: the closet is not placed and is lost at the next save");
                f.record = record;
                atCell(f, closet.x, closet.y);
            }
            continue;
        }
        checkObjectCell(c, record, closet.x, closet.y, "the closet");
        // The ANIM range comes from the closet field table.
        constexpr const IntegerField<NetworkCloset>& animated =
            fieldOf(closetFields, &NetworkCloset::animated);
        if (closet.animated < animated.minimum || closet.animated > animated.maximum)
            add(c, Severity::error, "closet-animated", c.missionFile,
                format("ANIM is %d; the editor knows only 0 (NO) and 1 (YES)", closet.animated))
                .record = record;
        const auto& equipment = closetEquipmentField;
        for (int32_t k = 0; k < closetEquipmentSlots; k++) {
            // The equipment member is an array of slots read through the field's member pointer.
            // Slots are numbered from 1 in the message.
            const int32_t piece = (closet.*equipment.member)[k];
            if (piece < equipment.minimum || piece > equipment.maximum)
                add(c, Severity::error, "closet-equipment", c.missionFile,
                    format("equipment slot %d holds %d, outside %d..%d", k + 1, piece, equipment.minimum,
                           equipment.maximum))
                    .record = record;
        }
    }
}

void checkLifts(Checker& c) {
    for (int32_t i = 0; i < liftCapacity; i++) {
        const Lift& lift = c.m.lifts[i];
        if (!liftInUse(lift)) continue;
        const std::string record = format("lift %d", i);
        // Only the lower bounds of speed and start delay are tested. If either is too small, one
        // finding names both values.
        if (lift.speed < fieldOf(liftFields, &Lift::speed).minimum ||
            lift.startDelay < fieldOf(liftFields, &Lift::startDelay).minimum)
            add(c, Severity::error, "lift-value", c.missionFile,
                format("speed %d and start delay %d must be 0 or more", lift.speed, lift.startDelay))
                .record = record;
        // Bounded by both floorCount and the slot count, so a floorCount above the slots does not
        // read past the array.
        for (int32_t k = 0; k < lift.floorCount && k < liftFloorSlots; k++) {
            const LiftFloorPosition& p = lift.floorPositions[k];
            // Floor numbers count on from firstFloor. For example, firstFloor 2 and slot 1 give
            // floor 3.
            const int32_t floor = lift.firstFloor + k;
            // Only both coordinates 0 count as unplaced. A single 0 goes on to checkObjectCell and
            // gives cell-zero.
            if (p.x == 0 && p.y == 0) {
                add(c, Severity::error, "lift-floor-unplaced", c.missionFile,
                    format("floor %d is never placed", floor))
                    .record = record;
                continue;
            }
            checkObjectCell(c, record + format(" floor %d", floor), p.x, p.y, "the floor position");
        }
    }
}

void checkStartAndServerRoom(Checker& c) {
    const MissionParameters& p = c.m.parameters;
    const LayerHeader& floor = c.m.layers[0].header;
    // Unlike checkObjectCell, column and row 0 count as inside here.
    auto outside = [&](int32_t x, int32_t y) {
        return x < 0 || y < 0 || x >= floor.xSize || y >= floor.ySize;
    };
    if (outside(p.startX, p.startY)) {
        Finding& f =
            add(c, Severity::error, "start-outside", c.missionFile,
                format("the start cell lies outside layer 1 (%d x %d cells)", floor.xSize, floor.ySize));
        f.record = std::string("parameter ") + parameter_labels::start();
        atCell(f, p.startX, p.startY);
    }
    // The rectangle is tested by its two corners only.
    if (outside(p.serverRoomLeft, p.serverRoomTop) || outside(p.serverRoomRight, p.serverRoomBottom)) {
        Finding& f = add(c, Severity::error, "server-room-outside", c.missionFile,
                         format("the server room (%d, %d)-(%d, %d) reaches outside layer 1 (%d x %d cells)",
                                p.serverRoomLeft, p.serverRoomTop, p.serverRoomRight, p.serverRoomBottom,
                                floor.xSize, floor.ySize));
        f.record = "parameter SERVER ROOM";
    }
    // Independent of the outside test, so one server room can give both findings.
    if (p.serverRoomLeft > p.serverRoomRight || p.serverRoomTop > p.serverRoomBottom)
        add(c, Severity::error, "server-room-corners", c.missionFile,
            format("the server room's top left (%d, %d) lies right of or below its bottom right (%d, %d)",
                   p.serverRoomLeft, p.serverRoomTop, p.serverRoomRight, p.serverRoomBottom))
            .record = "parameter SERVER ROOM";
}

void checkTexts(Checker& c) {
    // Each text is one buffer of lineSlotCount slots, each lineSlotBytes long, and slot line
    // begins at line * lineSlotBytes.
    const char* const texts[2] = {c.m.texts.briefing, c.m.texts.victory};
    const char* const names[2] = {briefingMember, "victory text"};
    for (int32_t t = 0; t < 2; t++)
        for (int32_t line = 0; line < lineSlotCount; line++) {
            const char* text = texts[t] + line * lineSlotBytes;
            // strnlen stops at the slot's end, so a slot with no NUL counts as full length.
            size_t length = strnlen(text, lineSlotBytes);
            // Text past the written lines gives only the unsaved warning. The else makes the
            // 40-character test apply to the saved lines alone.
            if (line >= textLinesWritten && length > 0)
                add(c, Severity::warning, "text-line-unsaved", c.missionFile,
                    format("the %s has text on line %d; the editor shows and saves lines 1 to 10 only",
                           names[t], line + 1))
                    .record = format("%s line %d", names[t], line + 1);
            else if (length > size_t(editorLineCharacters))
                add(c, Severity::warning, "text-line-long", c.missionFile,
                    format("line %d of the %s has %zu characters; the editor lets a line hold 40", line + 1,
                           names[t], length))
                    .record = format("%s line %d", names[t], line + 1);
        }
}

void checkNames(Checker& c) {
    const std::string& name = c.tool.name;
    // One byte of nameBytes is kept for the terminating NUL.
    if (name.size() > size_t(nameBytes - 1))
        add(c, Severity::error, "name-too-long", c.missionFile,
            format("the mission name \"%s\" has %zu characters; the editor loads names of at most 12",
                   name.c_str(), name.size()));
    for (char ch : name)
        if (ch < 32 || (ch > 95 && !(ch >= 'a' && ch <= 'z'))) {
            add(c, Severity::error, "name-characters", c.missionFile,
                format("the mission name \"%s\" holds a character the editor's name prompt refuses",
                       name.c_str()));
            break;
        }
    const MapHeaderNames& names = c.m.mapHeaderNames;
    // A nonzero last byte means the name has no NUL. The offset points at the block file name (0)
    // when that is the one, else at the reserved name, which starts nameBytes in.
    if (names.blockFileName[nameBytes - 1] != 0 || names.reservedName[nameBytes - 1] != 0)
        add(c, Severity::warning, "name-too-long", c.mapFile,
            "a name of the map header fills all 13 bytes: it has no terminating NUL")
            .offset = names.blockFileName[nameBytes - 1] != 0 ? 0 : nameBytes;
}

} // namespace

// Each part is added only when set: an offset of 0 or more, a nonempty record, a cell when hasCell
// is true. A finding with none of them gives just the file name.
std::string findingPlace(const Finding& f) {
    std::string place = f.file;
    if (f.offset >= 0) place += " offset " + std::to_string(f.offset);
    if (!f.record.empty()) place += ", " + f.record;
    if (f.hasCell) place += ", cell (" + std::to_string(f.cellX) + ", " + std::to_string(f.cellY) + ")";
    return place;
}

// Warnings and errors differ only in the leading word. The code goes last, in brackets.
std::string findingLine(const Finding& f) {
    return std::string(f.severity == Severity::error ? "error" : "warning") + ": " + findingPlace(f) + ": " +
           f.message + " [" + f.code + "]";
}

// tool.mission must point at the loaded mission, because it is dereferenced for the Checker.
std::vector<Finding> checkMission(const ToolMission& tool) {
    Checker c{tool,
              *tool.mission,
              {},
              tool.name + ".map",
              tool.name + ".blk",
              tool.name + ".inf",
              tool.name + ".mis"};
    // Findings come out in the order the checks run: names, the three kinds of file, block
    // numbers, then the records.
    checkNames(c);
    checkMapFile(c);
    checkBlockFiles(c);
    checkMissionFile(c);
    checkBlockNumbers(c);
    // When the mission file was not read, checkMissionFile has already said so, and the checks of
    // its values are skipped.
    if (tool.load.missionRead) {
        checkParameters(c);
        checkStartAndServerRoom(c);
        checkExactActors(c);
        checkRandomLocations(c);
        checkStairs(c);
        checkClosets(c);
        checkLifts(c);
        checkTexts(c);
    }
    return c.findings;
}
