/*
 * Loads pictures the way the editor does: each set is encoded into a file under /tmp, the loader
 * is given that path, and the file is deleted afterwards. setUpBenchScreen creates the frame
 * buffer and then loads its font through loadBenchBank.
 */
#include "bench/bench_fixtures.h"

#include "platform/frame_buffer.h"
#include "render/block_set.h"
#include "render/sprites.h"
#include "tests/fixtures/fixture_files.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string writeTemporary(const std::string& name, const std::string& bytes) {
    // The process id in the name keeps benchmark runs that happen at the same time from writing
    // over each other's files.
    std::string path = "/tmp/qarn-bench-" + std::to_string(::getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

} // namespace

void loadBenchBank(uint32_t slot, const std::vector<Picture>& frames) {
    std::string path = writeTemporary("bank.spr", encodeSpriteBank(frames));
    loadSpriteBank(int32_t(slot), path.c_str());
    // The file is removed only after the loader returns, because the loader reads it by path.
    std::remove(path.c_str());
}

void loadBenchBlockSet(const std::vector<BlockSource>& blocks) {
    std::string path = writeTemporary("blocks.blk", encodeBlockSet(16, 16, blocks));
    loadBlockSet(path.c_str());
    std::remove(path.c_str());
}

void setUpBenchScreen() {
    createFrameBuffer(320, 200, nullptr);
    std::vector<Picture> glyphs;
    for (uint8_t f = 1; f <= 64; f++) {
        Picture glyph = solidPicture(6, 6, f);
        // Column 5 and the last row (p >= 30) are always transparent, which leaves gaps between
        // glyphs. For glyph 1, pixel 2 is also cleared because (2 + 1) % 3 == 0.
        for (uint32_t p = 0; p < 36; p++)
            if (p % 6 == 5 || p >= 30 || (p + f) % 3 == 0) glyph.pixels[p] = transparentPixel;
        glyphs.push_back(glyph);
    }
    loadBenchBank(fontSlot, glyphs);
}
