// Frame presentation: the 8-bit picture turned into the device's pixels, doubled when asked,
// centred on a larger full screen, and flipped or blitted. Runs 70 times a second and allocates
// nothing.
#include "platform/present.h"

#include "platform/display.h"
#include "platform/frame_buffer.h"
#include "platform/input.h"
#include "platform/palette.h"
#include "platform/shown_picture.h"

#include <bit>
#include <cstddef>
#include <cstring>

// Device pixels are assembled in registers and stored whole; the byte order of a store is the
// device's only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

// The four palette indices of a group, from one 4-byte read of the source.
struct Group4 {
    uint32_t i0, i1, i2, i3;
};
inline Group4 readGroup(const uint8_t* at) {
    uint32_t v;
    std::memcpy(&v, at, 4);
    return {v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24};
}
inline void store32(uint8_t* at, uint32_t value) {
    std::memcpy(at, &value, 4);
}
inline void store64(uint8_t* at, uint64_t value) {
    std::memcpy(at, &value, 8);
}

// A value twice side by side in 64 bits.
inline uint64_t twice32(uint32_t v) {
    return uint64_t(v) * 0x0000000100000001ull;
}
inline uint32_t twice16(uint32_t v) {
    return (v & 0xFFFF) * 0x00010001u;
}
inline uint32_t twice8(uint32_t v) {
    return (v & 0xFF) * 0x0101u;
}

// Walks the frame row by row. Scale mode 0 converts each row in place; the others convert it
// doubled into row 2y and, except in mode 1, copy that row once more into row 2y + 1. Mode 3
// doubles the output size at set-up like 1 and 2, so it is written like 2: the whole doubled
// surface then holds the picture instead of a quarter of it.
template <typename Single, typename Doubled>
void convertFrame(uint8_t* destination, const uint8_t* source, int32_t pitch, uint32_t bytesPerPixel,
                  Single convertRow, Doubled convertRowDoubled) {
    const uint32_t width = display.frameWidth;
    const uint32_t height = display.frameHeight;
    const ptrdiff_t step = pitch;
    if (display.scaleMode == 0) {
        for (uint32_t y = 0; y < height; y++)
            convertRow(destination + ptrdiff_t(y) * step, source + size_t(y) * width, width);
        return;
    }
    const size_t doubledRowBytes = size_t(width) * 2 * bytesPerPixel;
    const bool secondRow = display.scaleMode != 1;
    for (uint32_t y = 0; y < height; y++) {
        uint8_t* row = destination + ptrdiff_t(y) * 2 * step;
        convertRowDoubled(row, source + size_t(y) * width, width);
        if (secondRow) std::memcpy(row + step, row, doubledRowBytes);
    }
}

} // namespace

// ---- The converters: groups of 4 source pixels (8 for the 1:1 8-bit rows), no branches per pixel.

void copyPixels8(uint8_t* destination, const uint8_t* source, int32_t pitch) {
    convertFrame(
        destination, source, pitch, 1,
        [](uint8_t* out, const uint8_t* in, uint32_t width) {
            for (const uint8_t* end = in + width; in < end; in += 8, out += 8) std::memcpy(out, in, 8);
        },
        [](uint8_t* out, const uint8_t* in, uint32_t width) {
            for (const uint8_t* end = in + width; in < end; in += 4, out += 8) {
                Group4 g = readGroup(in);
                store64(out, twice8(g.i0) | twice8(g.i1) << 16 | uint64_t(twice8(g.i2)) << 32 |
                                 uint64_t(twice8(g.i3)) << 48);
            }
        });
}

void convertPixels8(uint8_t* destination, const uint8_t* source, int32_t pitch) {
    const uint32_t* lut = palette.colourLookup;
    convertFrame(
        destination, source, pitch, 1,
        [lut](uint8_t* out, const uint8_t* in, uint32_t width) {
            for (const uint8_t* end = in + width; in < end; in += 8, out += 8) {
                Group4 a = readGroup(in), b = readGroup(in + 4);
                store64(out, (lut[a.i0] & 0xFF) | (lut[a.i1] & 0xFF) << 8 | (lut[a.i2] & 0xFF) << 16 |
                                 (lut[a.i3] & 0xFF) << 24 | uint64_t(lut[b.i0] & 0xFF) << 32 |
                                 uint64_t(lut[b.i1] & 0xFF) << 40 | uint64_t(lut[b.i2] & 0xFF) << 48 |
                                 uint64_t(lut[b.i3] & 0xFF) << 56);
            }
        },
        [lut](uint8_t* out, const uint8_t* in, uint32_t width) {
            for (const uint8_t* end = in + width; in < end; in += 4, out += 8) {
                Group4 g = readGroup(in);
                store64(out, twice8(lut[g.i0]) | twice8(lut[g.i1]) << 16 | uint64_t(twice8(lut[g.i2])) << 32 |
                                 uint64_t(twice8(lut[g.i3])) << 48);
            }
        });
}

void convertPixels16(uint8_t* destination, const uint8_t* source, int32_t pitch) {
    const uint32_t* lut = palette.colourLookup;
    convertFrame(
        destination, source, pitch, 2,
        [lut](uint8_t* out, const uint8_t* in, uint32_t width) {
            for (const uint8_t* end = in + width; in < end; in += 4, out += 8) {
                Group4 g = readGroup(in);
                store64(out, uint64_t(lut[g.i0] & 0xFFFF) | uint64_t(lut[g.i1] & 0xFFFF) << 16 |
                                 uint64_t(lut[g.i2] & 0xFFFF) << 32 | uint64_t(lut[g.i3] & 0xFFFF) << 48);
            }
        },
        [lut](uint8_t* out, const uint8_t* in, uint32_t width) {
            for (const uint8_t* end = in + width; in < end; in += 4, out += 16) {
                Group4 g = readGroup(in);
                store64(out, twice16(lut[g.i0]) | uint64_t(twice16(lut[g.i1])) << 32);
                store64(out + 8, twice16(lut[g.i2]) | uint64_t(twice16(lut[g.i3])) << 32);
            }
        });
}

void convertPixels24(uint8_t* destination, const uint8_t* source, int32_t pitch) {
    const uint32_t* lut = palette.colourLookup;
    // Four 3-byte pixels make three 32-bit words; doubled, eight make three 64-bit words.
    convertFrame(
        destination, source, pitch, 3,
        [lut](uint8_t* out, const uint8_t* in, uint32_t width) {
            for (const uint8_t* end = in + width; in < end; in += 4, out += 12) {
                Group4 g = readGroup(in);
                uint32_t p0 = lut[g.i0] & 0xFFFFFF, p1 = lut[g.i1] & 0xFFFFFF;
                uint32_t p2 = lut[g.i2] & 0xFFFFFF, p3 = lut[g.i3] & 0xFFFFFF;
                store32(out, p0 | p1 << 24);
                store32(out + 4, p1 >> 8 | p2 << 16);
                store32(out + 8, p2 >> 16 | p3 << 8);
            }
        },
        [lut](uint8_t* out, const uint8_t* in, uint32_t width) {
            for (const uint8_t* end = in + width; in < end; in += 4, out += 24) {
                Group4 g = readGroup(in);
                uint64_t p0 = lut[g.i0] & 0xFFFFFF, p1 = lut[g.i1] & 0xFFFFFF;
                uint64_t p2 = lut[g.i2] & 0xFFFFFF, p3 = lut[g.i3] & 0xFFFFFF;
                store64(out, p0 | p0 << 24 | p1 << 48);
                store64(out + 8, p1 >> 16 | p1 << 8 | p2 << 32 | p2 << 56);
                store64(out + 16, p2 >> 8 | p3 << 16 | p3 << 40);
            }
        });
}

namespace {

// One source row doubled into the row at out and, with both, again into the row at second; each
// doubled pixel is one table load and one 64-bit store per row written.
template <bool both>
void convertRowDoubled32(uint8_t* out, uint8_t* second, const uint8_t* in, uint32_t width,
                         const uint64_t* twice) {
    for (const uint8_t* end = in + width; in < end; in += 4, out += 32, second += 32) {
        uint64_t p0 = twice[in[0]], p1 = twice[in[1]], p2 = twice[in[2]], p3 = twice[in[3]];
        store64(out, p0);
        store64(out + 8, p1);
        store64(out + 16, p2);
        store64(out + 24, p3);
        if constexpr (both) {
            store64(second, p0);
            store64(second + 8, p1);
            store64(second + 16, p2);
            store64(second + 24, p3);
        }
    }
}

} // namespace

// The busiest converter (every 32-bit desktop) gets loops of its own: indexing the table straight
// from the source bytes and writing both doubled rows in one pass measured fastest.
void convertPixels32(uint8_t* destination, const uint8_t* source, int32_t pitch) {
    const uint32_t* lut = palette.colourLookup;
    const uint32_t width = display.frameWidth;
    const uint32_t height = display.frameHeight;
    const ptrdiff_t step = pitch;
    if (display.scaleMode == 0) {
        for (uint32_t y = 0; y < height; y++) {
            uint8_t* out = destination + ptrdiff_t(y) * step;
            const uint8_t* in = source + size_t(y) * width;
            for (const uint8_t* end = in + width; in < end; in += 4, out += 16) {
                store32(out, lut[in[0]]);
                store32(out + 4, lut[in[1]]);
                store32(out + 8, lut[in[2]]);
                store32(out + 12, lut[in[3]]);
            }
        }
        return;
    }
    // A table of each colour twice side by side, built per call: 256 entries against 64000 pixels.
    uint64_t twice[256];
    for (int i = 0; i < 256; i++) twice[i] = twice32(lut[i]);
    for (uint32_t y = 0; y < height; y++) {
        uint8_t* row = destination + ptrdiff_t(y) * 2 * step;
        const uint8_t* in = source + size_t(y) * width;
        // Mode 1 leaves the second row as it was; mode 3 is written like 2 (see convertFrame).
        if (display.scaleMode == 1)
            convertRowDoubled32<false>(row, row, in, width, twice);
        else
            convertRowDoubled32<true>(row, row + step, in, width, twice);
    }
}

// ---- Presentation -----------------------------------------------------------------------------

namespace {

// blitToWindow's work; false when nothing reached the window.
bool blitFinishedPicture() {
    if (!frameBuffer.ready || display.fullScreenActive) return false;
    if (display.useDirectDraw) {
        hostRestoreSurface(display.primary);
        HostRect source = {0, 0, int32_t(display.outputWidth), int32_t(display.outputHeight)};
        HostRect client = {};
        hostGetClientRect(&client);
        int32_t originX = 0, originY = 0;
        hostClientToScreen(&originX, &originY);
        HostRect destination = {client.left + originX, client.top + originY, client.right + originX,
                                client.bottom + originY};
        hostBlitToPrimary(display.primary, &destination, display.offscreen, &source);
        return true;
    }
    HostDeviceContext* context = hostGetWindowDC();
    if (!context) return false;
    HostDeviceContext* memory = hostCreateCompatibleDC(context);
    if (!memory) {
        hostReleaseWindowDC(context);
        return false;
    }
    if (!hostSelectSection(memory, display.section)) {
        hostDeleteDC(memory);
        hostReleaseWindowDC(context);
        return false;
    }
    if (display.colourTableDirty) {
        hostSetSectionColourTable(memory, display.colourTable);
        display.colourTableDirty = 0;
    }
    if (display.gdiPalette) hostSelectPalette(context, display.gdiPalette);
    hostBitBlt(context, int32_t(display.outputWidth), int32_t(display.outputHeight), memory);
    hostDeleteDC(memory);
    hostReleaseWindowDC(context);
    return true;
}

// Fills rows of a locked surface with 0, row by row along its pitch.
void clearSurface(uint8_t* pixels, int32_t pitch, uint32_t rows, uint32_t rowBytes) {
    for (uint32_t y = 0; y < rows; y++) std::memset(pixels + ptrdiff_t(y) * pitch, 0, rowBytes);
}

// Each way tells whether the frame reached the screen.
bool presentFullScreen() {
    if (!input.appActive) return false; // nothing is drawn while the editor is in the background
    hostRestoreSurface(display.primary);
    HostSurface* target = display.backBuffer ? display.backBuffer : display.primary;
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!hostLockSurface(target, &pixels, &pitch)) return false;
    if (display.clearCountdown > 0) {
        clearSurface(pixels, pitch, display.screenHeight, display.screenDepth / 8 * display.screenWidth);
        display.clearCountdown--;
    }
    uint8_t* centred = pixels + ptrdiff_t(pitch) * ((display.screenHeight - display.outputHeight) / 2) +
                       (display.screenWidth - display.outputWidth) / 2;
    if (display.backBuffer) {
        copyPixels8(centred, frameBuffer.pixels, pitch);
        hostUnlockSurface(target);
        hostFlip(display.primary);
        if (display.waitVerticalBlank) hostWaitVerticalBlank(true);
    } else {
        if (display.waitVerticalBlank) hostWaitVerticalBlank(false);
        copyPixels8(centred, frameBuffer.pixels, pitch);
        hostUnlockSurface(target);
    }
    return true;
}

bool presentWindowed() {
    hostRestoreSurface(display.offscreen);
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    bool converted = hostLockSurface(display.offscreen, &pixels, &pitch);
    if (converted) {
        if (display.clearCountdown > 0) {
            clearSurface(pixels, pitch, display.outputHeight, display.screenDepth / 8 * display.outputWidth);
            display.clearCountdown--;
        }
        switch (display.screenDepth) {
        case 8:
            convertPixels8(pixels, frameBuffer.pixels, pitch);
            break;
        case 16:
            convertPixels16(pixels, frameBuffer.pixels, pitch);
            break;
        case 24:
            convertPixels24(pixels, frameBuffer.pixels, pitch);
            break;
        case 32:
            convertPixels32(pixels, frameBuffer.pixels, pitch);
            break;
        default:
            converted = false; // a depth without a converter shows nothing new
            break;
        }
        hostUnlockSurface(display.offscreen);
    }
    if (display.waitVerticalBlank) hostWaitVerticalBlank(false);
    // Without the lock the previous contents are blitted: the new frame has not been shown.
    return blitFinishedPicture() && converted;
}

bool presentSection() {
    // At scale 0 the frame buffer draws straight into the section; doubled pictures are copied,
    // scale mode 3 like 2, so its doubled section is filled too.
    if (display.scaleMode != 0)
        copyPixels8(display.sectionPixels, frameBuffer.pixels, int32_t(display.outputWidth));
    return blitFinishedPicture();
}

} // namespace

void presentFrame() {
    if (!frameBuffer.ready) return;
    // A frame that would show what the screen already shows is not handed over again; a pending
    // clear or colour table goes out whatever the frame holds. (The blit path has no surface to
    // clear and never counts down.)
    if ((display.useDirectDraw && display.clearCountdown > 0) || display.colourTableDirty)
        forgetShownPicture();
    if (frameAlreadyShown(frameBuffer.pixels, display.frameWidth, display.frameHeight)) return;
    bool shown = display.fullScreenActive ? presentFullScreen()
                 : display.useDirectDraw  ? presentWindowed()
                                          : presentSection();
    if (!shown) forgetShownPicture();
}

void blitToWindow() {
    blitFinishedPicture();
}
