#include "tools/datakit/datakit.h"

#include "tools/datakit/art.h"
#include "tools/datakit/palette_indices.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

bool makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "qarn-datakit: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

bool writeFile(const std::string& path, const uint8_t* bytes, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    if (out) out.close();
    if (!out) {
        std::fprintf(stderr, "qarn-datakit: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeFile(path, bytes.data(), bytes.size());
}

void put32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; i++) out[i] = uint8_t(value >> (8 * i));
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

    // The banks in the order of the editor's start-up list, slot 0 first.
    struct Bank {
        const char* name;
        std::vector<Picture> (*frames)();
    };
    static const Bank banks[] = {
        {"smallfnt.spr", fontFrames},
        {"player.spr", playerFrames},
        {"weapon.spr", weaponFrames},
        {"machine.spr", machineFrames},
        {"fistman.spr", [] { return enemyFrames(Enemy::fistman); }},
        {"gunman.spr", [] { return enemyFrames(Enemy::gunman); }},
        {"shotgman.spr", [] { return enemyFrames(Enemy::shotgunman); }},
        {"uziman.spr", [] { return enemyFrames(Enemy::uziman); }},
        {"tech.spr", [] { return enemyFrames(Enemy::technician); }},
        {"closet.spr", closetFrames},
        {"leader.spr", [] { return enemyFrames(Enemy::leader); }},
        {"sadist.spr", [] { return enemyFrames(Enemy::sadist); }},
        {"editor.spr", editorFrames},
    };
    for (const Bank& bank : banks)
        if (!writeFile(data + "/" + bank.name, encodeSpriteBank(bank.frames()))) return false;

    if (!writeFile(missions + "/DEMO.blk", encodeBlockSet(demoBlocks(), 16, 16))) return false;

    // qarn.cfg: an unused value, the display options (only the scale mode) and the full-screen value.
    uint8_t config[12];
    put32(config, 0);
    put32(config + 4, uint32_t(options.scaleMode) & 3u);
    put32(config + 8, options.fullScreen ? 1u : 0u);
    return writeFile(root + "/qarn.cfg", config, sizeof config);
}
