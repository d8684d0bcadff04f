/*
 * Renders a mission's map into an indexed PNG, one horizontal band at a time, so that only
 * bandBlocks block rows of pixels are held at once. Each band is drawn into the shared frame
 * buffer shifted up by its top: the chosen layers in the order given, then dotted flag squares,
 * then object markers, then the cells marked by a diff. Each buffer row is then widened by the
 * scale and written to the PNG scale times. Markers anchored outside a band can still reach into
 * it, so the band test is widened by the largest sprite reach. The frame buffer is created per
 * picture and reset on every way out.
 */
#include "tools/mission_tool/map_picture.h"

#include "mission/actor_types.h"
#include "platform/frame_buffer.h"
#include "render/block_set.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"
#include "tools/mission_tool/tool_files.h"

#include <cstring>

namespace {

// A band is bandBlocks times the block height in pixels; with 16-pixel blocks that is 256 rows.
constexpr int32_t bandBlocks = 16;     // block rows drawn at a time
constexpr int32_t liftNumberInset = 5; // the lift editor prints a floor's number 5 pixels into its cell

struct FlagColours {
    uint8_t blocking, door, stairs, glass, open;
};

// The tallest or widest frame of the editor's banks: how far a picture drawn at a point can reach.
int32_t spriteReach() {
    // The reach is never below 16. Each frame adds width, height and both hot-spot distances, a
    // generous bound: a 32 x 24 frame with hot spot (-8, 4) gives 68. Only slots below both
    // slotCount and editorSpriteBankCount are looked at, and banks with no block are skipped.
    int32_t reach = 16;
    for (int32_t slot = 0; slot < spriteBankTable.slotCount && slot < editorSpriteBankCount; slot++) {
        const SpriteBank& bank = spriteBankTable.slots[slot];
        for (uint32_t f = 0; bank.block && f < bank.frameCount; f++) {
            const SpriteFrame& frame = bank.frames[f];
            int32_t extent = frame.width + frame.height + (frame.hotX < 0 ? -frame.hotX : frame.hotX) +
                             (frame.hotY < 0 ? -frame.hotY : frame.hotY);
            if (extent > reach) reach = extent;
        }
    }
    return reach;
}

// The band's picture rows are [top, top + frame height): every drawing is shifted up by top.
struct Band {
    int64_t top, bottom; // picture rows
    int64_t reach;       // how far above or below the band a point may lie and still draw into it
};

// The test is half-open. With a band of 256..512 and a reach of 68, anchors at y 188 through 579
// pass.
bool pointNearBand(const Band& band, int64_t y) {
    return y >= band.top - band.reach && y < band.bottom + band.reach;
}

void drawLayerBand(const Layer& layer, const Band& band) {
    const LayerHeader& h = layer.header;
    // A layer whose size lies outside 1..layerSide draws nothing, and mapPictureSize leaves it out
    // of the picture's size in the same way.
    if (h.xSize <= 0 || h.ySize <= 0 || h.xSize > layerSide || h.ySize > layerSide) return;
    const int64_t bw = blockSet.blockWidth, bh = blockSet.blockHeight;
    // lastRow is rounded up, so a block row only partly inside the band is still drawn. With bh 16
    // and a band of 256..400, rows 16 through 24 are drawn.
    int64_t firstRow = band.top / bh, lastRow = (band.bottom + bh - 1) / bh;
    // A layer shorter than the picture stops at its own last row, leaving the cleared pixels below
    // it.
    if (lastRow > h.ySize) lastRow = h.ySize;
    for (int64_t y = firstRow; y < lastRow; y++)
        for (int64_t x = 0; x < h.xSize; x++)
            drawBlock(int32_t(x * bw), int32_t(y * bh - band.top),
                      layer.cells[size_t(y) * size_t(h.xSize) + size_t(x)]);
}

uint8_t flagColour(uint8_t flags, const FlagColours& colours) {
    // The tests run in priority order: walls and obstacles, then doors, stairs, glass and open. A
    // quarter flagged both door and glass therefore takes the door colour. The result 0 means "no
    // flag", so a flag whose colour is palette index 0 is not drawn.
    if (flags & (blockWall | blockObstacle)) return colours.blocking;
    if (flags & blockDoor) return colours.door;
    if (flags & blockStairs) return colours.stairs;
    if (flags & blockGlass) return colours.glass;
    if (flags & blockOpen) return colours.open;
    return 0;
}

// Every quarter of a cell that carries a flag of the drawn layers' blocks gets a dotted square of the
// flag's colour, so the blocks stay visible under it.
void drawFlagsBand(const Mission& m, const std::vector<int32_t>& layers, const FlagColours& colours,
                   const Band& band) {
    // Without block info there are no flags to draw.
    if (!m.blockInfo) return;
    const int64_t bw = blockSet.blockWidth, bh = blockSet.blockHeight;
    int64_t columns = 0, rows = 0;
    // The grid spans the widest and tallest of the drawn layers. Each cell then skips the layers
    // that do not reach it or whose size is out of range.
    for (int32_t l : layers) {
        const LayerHeader& h = m.layers[l - 1].header;
        if (h.xSize > columns) columns = h.xSize;
        if (h.ySize > rows) rows = h.ySize;
    }
    int64_t lastRow = (band.bottom + bh - 1) / bh;
    if (lastRow > rows) lastRow = rows;
    for (int64_t y = band.top / bh; y < lastRow; y++)
        for (int64_t x = 0; x < columns; x++) {
            // Quarter q covers column q % 4 and row q / 4 of a 4 x 4 grid over the block. Its
            // flags are OR-ed across all drawn layers.
            uint8_t quarters[16] = {};
            for (int32_t l : layers) {
                const Layer& layer = m.layers[l - 1];
                const LayerHeader& h = layer.header;
                if (x >= h.xSize || y >= h.ySize || h.xSize > layerSide || h.ySize > layerSide) continue;
                uint16_t n = layer.cells[size_t(y) * size_t(h.xSize) + size_t(x)];
                // blockInfo is indexed by the cell's block number, so 0 and numbers above
                // blockCount are skipped.
                if (n == 0 || n > m.blockCount) continue;
                for (int32_t q = 0; q < 16; q++) quarters[q] |= m.blockInfo[n].quarter[q];
            }
            for (int32_t q = 0; q < 16; q++) {
                uint8_t colour = flagColour(quarters[q], colours);
                if (!colour) continue;
                // With bw = bh = 16, q = 6 is column 2, row 1: x from x*16+8 to x*16+12 and y from
                // y*16+4 to y*16+8, before the band shift.
                int64_t left = x * bw + (q % 4) * bw / 4, top = y * bh + (q / 4) * bh / 4 - band.top;
                int64_t right = x * bw + (q % 4 + 1) * bw / 4,
                        bottom = y * bh + (q / 4 + 1) * bh / 4 - band.top;
                for (int64_t py = top; py < bottom; py++)
                    for (int64_t px = left; px < right; px++)
                        if (((px + py + band.top) & 1) == 0) plotPixel(int32_t(px), int32_t(py), colour);
            }
        }
}

void drawObjectsBand(const Mission& m, uint32_t overlays, const Band& band) {
    // Only the anchor's y is tested against the band; x is left to the drawing call.
    if (overlays & overlayRandom)
        for (const RandomLocation& r : m.randomLocations) {
            // As the random actor editor: a location on column or row 0 is not drawn.
            if (r.type == 0 || r.x == 0 || r.y == 0) continue;
            int64_t y = objectCellCentre(r.y);
            if (pointNearBand(band, y))
                drawActor(int32_t(objectCellCentre(r.x)), int32_t(y - band.top), r.type, 0);
        }
    if (overlays & overlayActors)
        for (const ExactActor& a : m.exactActors) {
            if (a.type == 0 || a.x == 0 || a.y == 0) continue;
            int64_t y = objectCellCentre(a.y);
            if (pointNearBand(band, y))
                drawActor(int32_t(objectCellCentre(a.x)), int32_t(y - band.top), a.type,
                          actorDirectionIndex(a.direction));
        }
    if (overlays & overlayStairs)
        for (const StairsRecord& s : m.stairs) {
            // The start marker is drawn for every stairs record in use. The end marker is drawn
            // only when both of its coordinates are nonzero. Each marker's frame is offset by its
            // direction index.
            if (!stairsInUse(s)) continue;
            int64_t y = objectCellCentre(s.startY);
            if (pointNearBand(band, y))
                drawSprite(int32_t(objectCellCentre(s.startX)), int32_t(y - band.top),
                           spriteRef(editorSlot, stairsStartMarkerFrame +
                                                     uint32_t(actorDirectionIndex(s.startDirection))));
            if (s.endX == 0 || s.endY == 0) continue;
            y = objectCellCentre(s.endY);
            if (pointNearBand(band, y))
                drawSprite(int32_t(objectCellCentre(s.endX)), int32_t(y - band.top),
                           spriteRef(editorSlot,
                                     stairsEndMarkerFrame + uint32_t(actorDirectionIndex(s.endDirection))));
        }
    if (overlays & overlayClosets)
        for (const NetworkCloset& c : m.closets) {
            if (!closetInUse(c)) continue;
            // The closet editor puts its marker's hot spot on the cell's top-left corner.
            int64_t y = int64_t(c.y) * 16;
            if (pointNearBand(band, y))
                drawSprite(int32_t(int64_t(c.x) * 16), int32_t(y - band.top),
                           spriteRef(editorSlot, closetMarkerFrame));
        }
    if (overlays & overlayLifts)
        for (const Lift& l : m.lifts) {
            if (!liftInUse(l)) continue;
            // Floors are bounded by both floorCount and liftFloorSlots, and a position of (0, 0)
            // is skipped. The printed number is firstFloor + k, so firstFloor -1 with k = 2 prints
            // "1".
            for (int32_t k = 0; k < l.floorCount && k < liftFloorSlots; k++) {
                const LiftFloorPosition& p = l.floorPositions[k];
                if (p.x == 0 && p.y == 0) continue;
                int64_t y = int64_t(p.y) * 16 + liftNumberInset;
                if (!pointNearBand(band, y)) continue;
                char number[16];
                std::snprintf(number, sizeof number, "%d", l.firstFloor + k);
                printText(int32_t(int64_t(p.x) * 16 + liftNumberInset), int32_t(y - band.top), fontSlot,
                          number);
            }
        }
}

void drawMarksBand(const MarkedCells& marks, const Band& band) {
    const int64_t bw = blockSet.blockWidth, bh = blockSet.blockHeight;
    int64_t lastRow = (band.bottom + bh - 1) / bh;
    if (lastRow > marks.rows) lastRow = marks.rows;
    for (int64_t y = band.top / bh; y < lastRow; y++)
        for (int64_t x = 0; x < marks.columns; x++) {
            if (!marks.marked[size_t(y) * size_t(marks.columns) + size_t(x)]) continue;
            int32_t left = int32_t(x * bw), top = int32_t(y * bh - band.top);
            int32_t right = int32_t(left + bw - 1), bottom = int32_t(top + bh - 1);
            // Two nested outlines per marked cell: k = 0 is on the cell's edge and k = 1 is one
            // pixel inside it, making a frame two pixels thick.
            for (int32_t k = 0; k < 2; k++) {
                drawLine(left + k, top + k, right - k + 1, top + k, marks.colour);
                drawLine(left + k, bottom - k, right - k + 1, bottom - k, marks.colour);
                drawLine(left + k, top + k, left + k, bottom - k + 1, marks.colour);
                drawLine(right - k, top + k, right - k, bottom - k + 1, marks.colour);
            }
        }
}

} // namespace

// An unknown name yields 0, meaning no overlay bit.
uint32_t overlayNamed(const std::string& name) {
    for (const MapOverlayName& overlay : mapOverlayNames)
        if (name == overlay.name) return overlay.overlay;
    return 0;
}

// The nearest colour is found by squared RGB distance over all 256 entries, and the strict < keeps
// the lowest index on ties. For pure red, (250,0,0) at index 3 scores 25 and (255,10,0) at index 7
// scores 100, so 3 is returned.
uint8_t nearestColour(const PngColours colours, int32_t red, int32_t green, int32_t blue) {
    int64_t best = INT64_MAX;
    uint8_t index = 0;
    for (int32_t i = 0; i < 256; i++) {
        int64_t dr = colours[i][0] - red, dg = colours[i][1] - green, db = colours[i][2] - blue;
        int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            index = uint8_t(i);
        }
    }
    return index;
}

// The size comes from the widest and tallest drawn layers with valid sizes. Layers of 64 x 40 and
// 80 x 30 cells with 16-pixel blocks give 1280 x 640.
void mapPictureSize(const Mission& m, const MapPictureOptions& options, uint32_t* width, uint32_t* height) {
    int64_t columns = 0, rows = 0;
    for (int32_t l : options.layers) {
        const LayerHeader& h = m.layers[l - 1].header;
        if (h.xSize <= 0 || h.ySize <= 0 || h.xSize > layerSide || h.ySize > layerSide) continue;
        if (h.xSize > columns) columns = h.xSize;
        if (h.ySize > rows) rows = h.ySize;
    }
    *width = uint32_t(columns * blockSet.blockWidth);
    *height = uint32_t(rows * blockSet.blockHeight);
}

bool writeMapPicture(const Mission& m, const MapPictureOptions& options, const PngColours colours,
                     const MarkedCells* marks, const std::string& path, std::FILE* err, std::string* error) {
    uint32_t width, height;
    mapPictureSize(m, options, &width, &height);
    if (width == 0 || height == 0) {
        *error = "the layers drawn are all absent: there is no picture to write";
        return false;
    }
    const uint64_t scaled = uint64_t(width) * uint64_t(options.scale);
    // Each scaled side is limited to one million pixels, checked before any buffer or file is
    // made.
    if (scaled > 1000000 || uint64_t(height) * uint64_t(options.scale) > 1000000) {
        *error = "the picture would be too large";
        return false;
    }
    // The frame buffer holds one band; its width is a multiple of 16, as the drawing code expects.
    const uint32_t bufferWidth = (width + 15) & ~15u;
    // The band height is a whole number of blocks, so every band starts on a block row and the row
    // arithmetic in the draw functions divides exactly.
    const uint32_t bandHeight = uint32_t(bandBlocks) * blockSet.blockHeight;
    if (!createFrameBuffer(bufferWidth, bandHeight, nullptr)) {
        *error = "no memory for a band of the picture";
        return false;
    }
    IndexedPngWriter png;
    // The PNG gets the scaled size, while the frame buffer stays at the unscaled width.
    if (!beginIndexedPng(&png, path.c_str(), uint32_t(scaled), height * uint32_t(options.scale), colours, -1,
                         {}, error)) {
        resetFrameBuffer();
        return false;
    }
    // The five entries follow FlagColours' order: blocking is red, door yellow, stairs cyan, glass
    // blue and open green, each the nearest entry in the palette.
    const FlagColours flagColours = {nearestColour(colours, 255, 0, 0), nearestColour(colours, 255, 255, 0),
                                     nearestColour(colours, 0, 255, 255), nearestColour(colours, 0, 0, 255),
                                     nearestColour(colours, 0, 255, 0)};
    std::vector<uint8_t> row(static_cast<size_t>(scaled));
    Progress progress = startProgress(err, "render");
    bool written = true;
    // The reach is only worked out when some overlay other than flags is asked for. Flags are
    // drawn per cell and never reach outside it.
    const int32_t reach = options.overlays & ~uint32_t(overlayFlags) ? spriteReach() : 0;
    for (uint32_t top = 0; written && top < height; top += bandHeight) {
        // The last band may be short: a height of 640 with bands of 256 gives bands at 0, 256 and
        // 512, the last with 128 rows.
        const uint32_t rows = height - top < bandHeight ? height - top : bandHeight;
        const Band band = {top, int64_t(top) + rows, reach};
        // Each band is cleared first, so pixels of the band before cannot show through.
        clearFrame(0);
        for (int32_t l : options.layers) drawLayerBand(m.layers[l - 1], band);
        if (options.overlays & overlayFlags) drawFlagsBand(m, options.layers, flagColours, band);
        drawObjectsBand(m, options.overlays, band);
        if (marks) drawMarksBand(*marks, band);
        for (uint32_t y = 0; written && y < rows; y++) {
            const uint8_t* pixels = frameBuffer.pixels + size_t(y) * bufferWidth;
            if (options.scale == 1) {
                // Buffer rows are bufferWidth apart, but only width bytes are copied, leaving out
                // the padding to a multiple of 16.
                std::memcpy(row.data(), pixels, width);
            } else {
                // Each pixel is repeated scale times across the row, and the loop below writes the
                // row scale times, so scale 3 turns one pixel into a 3 x 3 square.
                for (uint32_t x = 0; x < width; x++)
                    std::memset(row.data() + size_t(x) * size_t(options.scale), pixels[x],
                                size_t(options.scale));
            }
            for (int32_t k = 0; written && k < options.scale; k++)
                written = writeIndexedPngRow(&png, row.data());
        }
        showProgress(&progress, top + rows, height);
    }
    endProgress(&progress);
    // The frame buffer is reset before either outcome is returned. A failed write abandons the PNG
    // instead of finishing it.
    resetFrameBuffer();
    if (!written) {
        abandonIndexedPng(&png);
        *error = "cannot write " + path;
        return false;
    }
    // Finishing can still fail, and it reports its own error.
    return finishIndexedPng(&png, error);
}
