/*
 * Turns a load report into lines on standard error. reportLoadFindings first names each mission
 * file that exists but was refused as no plain file. It then says at most one map finding, and,
 * when the mission file was read, joins its early end, its cut or dropped entries and its trailing
 * bytes into one line.
 */
#include "shell/load_findings.h"

#include "platform/resource_file.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace {

// Paths are kept with backslashes and shown with forward slashes, so "missions\DEMO" prints as
// "missions/DEMO".
std::string shown(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void say(const std::string& file, const std::string& what, const std::string& missionPath) {
    std::fprintf(stderr,
                 "qarn-editor: %s: %s; the editor shows what could be read, and a save writes only that "
                 "(qarn-mission check %s names each problem)\n",
                 file.c_str(), what.c_str(), missionPath.c_str());
}

// The records, text lines and names the mission file holds beyond what the editor keeps.
int64_t cutOrDropped(const MissionReadReport& r) {
    int64_t count = 0;
    for (const ReadFinding* f : {&r.longTextLines, &r.linesBeyondSlots, &r.longClosetNames, &r.stairsBeyond,
                                 &r.closetsBeyond, &r.liftsBeyond, &r.exactActorsBeyond,
                                 &r.randomLocationsBeyond, &r.liftFloorsOutside, &r.liftsWithoutFloors})
        count += f->count;
    return count;
}

// Bytes after the last field, which no reader looks at and a save does not write.
std::string trailing(uint64_t bytes, uint64_t size) {
    // size - bytes is where the ignored bytes begin: a 1000-byte file with 24 trailing bytes gives
    // "24 bytes after its end (at byte 976) are ignored".
    return std::to_string(bytes) + " bytes after its end (at byte " + std::to_string(size - bytes) +
           ") are ignored";
}

} // namespace

void reportLoadFindings(const char* base, const MissionLoadReport& report) {
    // A null base shows as an empty path, so each name built from it is just its extension.
    const std::string missionPath = shown(base ? base : "");
    // A file of the mission that is there but no plain file (a pipe, a folder) is refused unread, as
    // if it were missing.
    const std::pair<bool, std::string> files[] = {
        {report.map.opened, missionPath + ".map"},
        {report.blockSetOpened && !report.blockSetNamedTried, missionPath + ".blk"},
        {report.blockSetOpened || !report.blockSetNamedTried, shown(report.blockSetPath)},
        {report.blockInfo.opened, missionPath + ".inf"},
        {report.missionOpened, missionPath + ".mis"}};
    // Own .blk is checked when no block set was opened or the map's named one had to be tried; the
    // named path only when it was tried and not opened. Empty paths are skipped.
    for (const auto& [opened, path] : files)
        if (!opened && !path.empty() && whyNotOpened(path.c_str()) == "not a plain file")
            std::fprintf(stderr, "qarn-editor: %s is not a plain file: it is not read\n", path.c_str());
    const MapReadReport& map = report.map;
    // Only the first map finding that applies is said: an end inside the names (layer 0), an end
    // inside a layer, a refused layer, then trailing bytes.
    if (map.opened && map.endedEarlyLayer == 0)
        say(missionPath + ".map", "the file ends inside the block set names", missionPath);
    else if (map.opened && map.endedEarlyLayer > 0)
        say(missionPath + ".map",
            "the file ends inside layer " + std::to_string(map.endedEarlyLayer) + " (at byte " +
                std::to_string(map.endedEarlyAt) + "): the cells it lacks read as empty",
            missionPath);
    else if (map.opened && map.refusedLayer.count)
        say(missionPath + ".map",
            "layer " + std::to_string(map.refusedLayer.firstRecord) + " is " +
                std::to_string(map.refusedXSize) + " x " + std::to_string(map.refusedYSize) +
                " cells, outside 0..520: it and the layers after it are "
                "not read",
            missionPath);
    else if (map.opened && map.trailingBytes)
        say(missionPath + ".map", trailing(map.trailingBytes, map.size), missionPath);
    if (!report.missionRead) return;
    const MissionReadReport& m = report.mission;
    const int64_t dropped = cutOrDropped(m);
    std::string what;
    // Parts join with ", and ": an end at byte 300 with 2 dropped names reads "the file ends early
    // (at byte 300), and 2 of its records…".
    if (m.endedEarly) what = "the file ends early (at byte " + std::to_string(m.endedEarlyAt) + ")";
    if (dropped > 0)
        what += (what.empty() ? "" : ", and ") + std::to_string(dropped) +
                " of its records, text lines or names do not fit the editor and are cut or dropped";
    if (m.trailingBytes) what += (what.empty() ? "" : ", and ") + trailing(m.trailingBytes, m.size);
    // An empty message means the mission file read cleanly, so nothing is printed.
    if (!what.empty()) say(missionPath + ".mis", what, missionPath);
}
