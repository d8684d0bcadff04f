// qarn-screen-reference DIR: what the real editor must show, drawn by the editor's own code on the
// simulated host, for the end-to-end test to compare its screenshots with.
//   DIR/help.ppm     the map editor's help page as presented (640 x 400 at the datakit's scale 2)
//   DIR/pointer.txt  the pointer's visible pixels: "dx dy RRGGBB" from the pointer position
#include "editor/editor_state.h"
#include "platform/host_sim_display.h"
#include "platform/palette.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "shell/startup.h"
#include "tests/support/scenario.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The one picture that shows more than the pointer on a cleared screen: the help page.
const SimPicture* helpPagePicture() {
    const SimPicture* best = nullptr;
    size_t bestCount = 0;
    for (const SimPicture& picture : simPictures()) {
        size_t count = 0;
        for (uint32_t rgb : picture.rgb) count += rgb != picture.rgb[0];
        if (count > bestCount) {
            best = &picture;
            bestCount = count;
        }
    }
    return best;
}

bool writePicture(const std::string& path, const SimPicture& picture) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    for (uint32_t rgb : picture.rgb) {
        unsigned char bytes[3] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
        std::fwrite(bytes, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

// The pointer drawn twice over different backgrounds: the pixels that agree are its own.
bool writePointer(const std::string& path) {
    if (!createFrameBuffer(320, 200, nullptr)) return false;
    std::vector<uint8_t> first, second;
    for (uint8_t background : {uint8_t(0), uint8_t(255)}) {
        clearFrame(background);
        drawSprite(160, 100, spriteRef(editorSlot, 1));
        (background == 0 ? first : second).assign(frameBuffer.pixels, frameBuffer.pixels + 320 * 200);
    }
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    int32_t count = 0;
    for (int32_t y = 0; y < 200; y++) {
        for (int32_t x = 0; x < 320; x++) {
            size_t i = size_t(y) * 320 + size_t(x);
            if (first[i] != second[i]) continue;
            const uint8_t* colour = palette.screenPalette[first[i]];
            std::fprintf(file, "%d %d %02X%02X%02X\n", x - 160, y - 100, colour[0], colour[1], colour[2]);
            count++;
        }
    }
    releaseFrameBuffer();
    return std::fclose(file) == 0 && count > 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qarn-screen-reference DIR\n");
        return 2;
    }
    std::string out = argv[1];
    WorkingFolder folder;
    if (!writeGameData(folder.path(), false, 2)) return 1;
    resetEditorAndHost();
    pressKey(4, keyF10);
    pressKey(8, keyScrollLock);
    quitAtFrame(11);
    if (runEditor() != exitStatusOk) {
        std::fprintf(stderr, "the editor did not run on the simulated host\n");
        return 1;
    }
    const SimPicture* help = helpPagePicture();
    if (!help || !writePicture(out + "/help.ppm", *help)) {
        std::fprintf(stderr, "no help page was presented\n");
        return 1;
    }
    // The palette is the one the run's display set-up left, with its fixed black and white.
    if (!writePointer(out + "/pointer.txt")) {
        std::fprintf(stderr, "the pointer could not be drawn\n");
        return 1;
    }
    return 0;
}
