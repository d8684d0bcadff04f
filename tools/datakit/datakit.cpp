/*
 * Builds a working folder for the editor from generated data. It creates the root, data and
 * missions folders, then writes the palette, each sprite bank in slot order, the demo block set,
 * the demo mission files and finally qarn.cfg. The mission files are written only when none of
 * them exist yet. Every step returns false at its first failure, so files written before the
 * failure stay and later ones are not written.
 */
#include "tools/datakit/datakit.h"

#include "platform/little_endian.h"
#include "render/sprites.h"
#include "tools/datakit/art.h"
#include "tools/datakit/demo_mission.h"
#include "tools/datakit/palette_indices.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

bool makeFolder(const std::string& path) {
    // A folder that already exists counts as made, so the kit can be written again into the same
    // place.
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "qarn-datakit: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool writeFile(const std::string& path, const uint8_t* bytes, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Opening, writing and closing can each fail. The stream is checked again after close so that
    // an error raised when the file is flushed is also caught, and one message covers all three
    // cases.
    if (out) out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    if (out) out.close();
    if (!out) {
        std::fprintf(stderr, "qarn-datakit: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    return writeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

bool writeDataKit(const char* directory, const DataKitOptions& options) {
    if (!directory || !*directory) {
        std::fprintf(stderr, "qarn-datakit: no folder given\n");
        return false;
    }
    const std::string root = directory;
    const std::string data = root + "/data";
    const std::string missions = root + "/missions";
    if (!makeFolder(root) || !makeFolder(data) || !makeFolder(missions)) return false;

    uint8_t palette[768];
    buildPalette(palette);
    if (!writeFile(data + "/qarn.pal", palette, sizeof palette)) return false;

    // The frames of each bank, in the slot order of the editor's start-up list.
    using Frames = std::vector<Picture> (*)();
    // Entry i must match editorSpriteBanks[i], the file name it is written under. The lambdas
    // capture nothing, so they convert to the plain function pointer type.
    static const Frames banks[editorSpriteBankCount] = {
        fontFrames,
        playerFrames,
        weaponFrames,
        machineFrames,
        [] { return enemyFrames(Enemy::fistman); },
        [] { return enemyFrames(Enemy::gunman); },
        [] { return enemyFrames(Enemy::shotgunman); },
        [] { return enemyFrames(Enemy::uziman); },
        [] { return enemyFrames(Enemy::technician); },
        closetFrames,
        [] { return enemyFrames(Enemy::leader); },
        [] { return enemyFrames(Enemy::sadist); },
        editorFrames,
    };
    for (int32_t slot = 0; slot < editorSpriteBankCount; slot++)
        if (!writeFile(data + "/" + editorSpriteBanks[slot], encodeSpriteBank(banks[slot]()))) return false;

    if (!writeFile(missions + "/DEMO.blk", encodeBlockSet(16, 16, demoBlocks()))) return false;
    // The demo mission is the designer's to change: a folder that has it already keeps it.
    const std::string demoPaths[] = {missions + "/DEMO.map", missions + "/DEMO.inf", missions + "/DEMO.mis"};
    // Any one of the three files being present skips all three, so an existing mission is never
    // partly replaced.
    if (!exists(demoPaths[0]) && !exists(demoPaths[1]) && !exists(demoPaths[2])) {
        const MissionFileSet demo = demoMissionFiles();
        if (!writeFile(demoPaths[0], demo.map) || !writeFile(demoPaths[1], demo.blockInfo) ||
            !writeFile(demoPaths[2], demo.mission))
            return false;
    }

    // qarn.cfg: an unused value, the display options (only the scale mode) and the full-screen value.
    uint8_t config[12];
    writeLittle32(config, 0);
    // Only the two low bits of the scale mode are kept: 2 stays 2, while 5 becomes 1.
    writeLittle32(config + 4, uint32_t(options.scaleMode) & 3u);
    writeLittle32(config + 8, options.fullScreen ? 1u : 0u);
    return writeFile(root + "/qarn.cfg", config, sizeof config);
}
