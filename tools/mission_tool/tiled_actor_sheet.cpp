#include "tools/mission_tool/tiled_actor_sheet.h"

#include "mission/actor_types.h"
#include "platform/frame_buffer.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "tools/mission_tool/tiled_mission_layout.h"

#include <cstring>

namespace {

// How far any actor picture reaches from its hot spot, in any direction: each picture is drawn once
// into a small picture, which leaves the drawn frame's size and hot spot in the frame metrics.
int32_t actorReach() {
    int32_t reach = 1;
    createFrameBuffer(16, 16, nullptr);
    for (int32_t type = 0; type < 64; type++)
        for (int32_t d = 0; d < tiledActorDirections; d++) {
            frameMetrics = {};
            drawActor(8, 8, type, d);
            const FrameMetrics& f = frameMetrics;
            const int32_t extents[4] = {f.hotX, int32_t(f.width) - f.hotX, f.hotY,
                                        int32_t(f.height) - f.hotY};
            for (int32_t e : extents) reach = e > reach ? e : -e > reach ? -e : reach;
        }
    resetFrameBuffer();
    return reach;
}

// The whole sheet drawn over a background of one index.
void drawOver(uint8_t background, const ActorSheet& sheet) {
    clearFrame(background);
    const int32_t half = sheet.tileSide / 2;
    for (int32_t type = 0; type < 64; type++)
        for (int32_t d = 0; d < tiledActorDirections; d++) {
            const int32_t left = d * sheet.tileSide, top = type * sheet.tileSide;
            // Each picture stays inside its own tile.
            setClipWindow(uint32_t(left), uint32_t(top), uint32_t(left + sheet.tileSide),
                          uint32_t(top + sheet.tileSide));
            drawActor(left + half, top + half, type, d);
        }
    setClipWindow(0, 0, sheet.width, sheet.height);
}

} // namespace

bool drawActorSheet(ActorSheet* sheet, std::string* error) {
    const int32_t reach = actorReach();
    sheet->tileSide = (2 * reach + 15) / 16 * 16;
    sheet->width = uint32_t(sheet->tileSide * tiledActorDirections);
    sheet->height = uint32_t(sheet->tileSide * 64);
    if (!createFrameBuffer(sheet->width, sheet->height, nullptr)) {
        *error = "no memory for the actor pictures";
        return false;
    }
    // Drawn twice over two backgrounds: a pixel that changes with the background is not covered.
    const size_t size = size_t(sheet->width) * sheet->height;
    drawOver(0, *sheet);
    std::vector<uint8_t> first(frameBuffer.pixels, frameBuffer.pixels + size);
    drawOver(1, *sheet);
    bool used[256] = {};
    std::vector<bool> covered(size);
    for (size_t i = 0; i < size; i++) {
        covered[i] = frameBuffer.pixels[i] == first[i];
        if (covered[i]) used[first[i]] = true;
    }
    resetFrameBuffer();
    sheet->transparentIndex = -1;
    for (int32_t i = 0; i < 256 && sheet->transparentIndex < 0; i++)
        if (!used[i]) sheet->transparentIndex = i;
    if (sheet->transparentIndex < 0) {
        *error = "the actor pictures use all 256 colours: none is left for their transparent pixels";
        return false;
    }
    sheet->pixels.resize(size);
    for (size_t i = 0; i < size; i++)
        sheet->pixels[i] = covered[i] ? first[i] : uint8_t(sheet->transparentIndex);
    return true;
}
