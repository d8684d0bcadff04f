// The game palette: read from its file, brought to a brightness level, and handed to whichever
// device the display set-up built.
#include "platform/palette.h"

#include "platform/display.h"
#include "platform/frame_buffer.h"
#include "platform/resource_file.h"
#include "platform/shown_picture.h"

#include <cstdio>
#include <cstring>
#include <string>

PaletteState palette = {};

void resetPaletteState() {
    palette = {};
}

int loadPalette(const char* path, DataFileProblem* problem) {
    VirtualFile file = openVirtualFile(path);
    if (file < 0) {
        noteProblem(problem, path, whyNotOpened(path));
        return 0;
    }
    constexpr int32_t paletteBytes = int32_t(sizeof palette.palette);
    int32_t size = seekVirtualFile(file, 0, 2);
    seekVirtualFile(file, 0, 0);
    // Only the first 768 bytes count; a short file fails and may leave part of itself behind.
    int32_t got = readVirtualFile(file, palette.palette, sizeof palette.palette);
    closeVirtualFile(file);
    if (got < paletteBytes) {
        noteProblem(problem, path,
                    got == 0  ? std::string("empty")
                    : got < 0 ? std::string("cannot be read")
                              : "too short at byte " + std::to_string(got) + ": a palette takes " +
                                    std::to_string(paletteBytes) + " bytes");
        return 0;
    }
    if (size != paletteBytes) {
        DataFileProblem found;
        noteProblem(&found, path, "");
        std::string length = size < 0 ? std::string("2 GiB or more") : std::to_string(size);
        std::fprintf(stderr, "qarn-editor: warning: %s is %s bytes long, not %d: its first %d are used\n",
                     found.path.c_str(), length.c_str(), paletteBytes, paletteBytes);
    }
    setPaletteLevels(64, 0, 0, 0);
    return 1;
}

namespace {

// value / 64 rounded toward minus infinity: the arithmetic right shift of the original, without
// shifting a negative number.
int64_t floorDivide64(int64_t value) {
    int64_t quotient = value / 64;
    if (value % 64 != 0 && value < 0) quotient--;
    return quotient;
}

uint8_t screenLevel(int8_t fileByte, int32_t level, int32_t offset) {
    int64_t v = floorDivide64(int64_t(fileByte) * level) + offset;
    if (v > 63) v = 63;
    if (v < 0) v = 0;
    // 6 bits to 8: the two lowest bits repeat, so 63 becomes 255 and 0 stays 0.
    return uint8_t((v * 4) | (v & 3));
}

} // namespace

void setPaletteLevels(int32_t level, int32_t redOffset, int32_t greenOffset, int32_t blueOffset) {
    const int32_t offsets[3] = {redOffset < 0 ? 0 : redOffset, greenOffset < 0 ? 0 : greenOffset,
                                blueOffset < 0 ? 0 : blueOffset};
    // The file's first and last colours are never shown: 0 stays black and 255 white.
    for (int i = 1; i < 255; i++)
        for (int c = 0; c < 3; c++)
            palette.screenPalette[i][c] = screenLevel(palette.palette[i][c], level, offsets[c]);
}

void nearestColourLookup(const uint8_t systemPalette[256][4], const uint8_t screen[256][4],
                         uint32_t lookup[256]) {
    // The cursor carries over from one index to the next, so among equally near entries the one
    // met first from where the previous search stopped wins.
    uint32_t k = 0;
    for (int j = 0; j < 256; j++) {
        uint32_t best = 0;
        int32_t bestDistance = 0x7FFFFFF;
        for (int visits = 0; visits < 256; visits++) {
            int32_t dr = int32_t(screen[j][0]) - systemPalette[k][0];
            int32_t dg = int32_t(screen[j][1]) - systemPalette[k][1];
            int32_t db = int32_t(screen[j][2]) - systemPalette[k][2];
            int32_t distance = dr * dr + dg * dg + db * db;
            if (distance == 0) {
                best = k;
                break;
            }
            if (distance < bestDistance) {
                best = k;
                bestDistance = distance;
            }
            k = (k + 1) & 255;
        }
        lookup[j] = best;
    }
}

namespace {

uint32_t devicePixel(uint32_t value, uint32_t levels, int32_t shift) {
    return ((value * levels) >> 8) << shift;
}

void fillColourTable() {
    for (int i = 0; i < 256; i++) {
        display.colourTable[i][0] = palette.screenPalette[i][2];
        display.colourTable[i][1] = palette.screenPalette[i][1];
        display.colourTable[i][2] = palette.screenPalette[i][0];
        display.colourTable[i][3] = 0;
    }
    display.colourTableDirty = 1;
}

} // namespace

void applyPalette() {
    if (!frameBuffer.ready) return;

    // Each way tells presentation the colours the device shows from now on.
    if (display.fullScreenActive) {
        hostSetDevicePaletteEntries(display.devicePalette, palette.screenPalette);
        setShownColourEntries(palette.screenPalette);
        return;
    }

    if (display.screenDepth > 8) {
        if (display.useDirectDraw) {
            for (int i = 0; i < 256; i++) {
                const uint8_t* entry = palette.screenPalette[i];
                palette.colourLookup[i] = devicePixel(entry[0], display.redLevels, display.redShift) |
                                          devicePixel(entry[1], display.greenLevels, display.greenShift) |
                                          devicePixel(entry[2], display.blueLevels, display.blueShift);
            }
            setShownColours(palette.colourLookup);
        } else {
            fillColourTable();
            setShownColourEntries(display.colourTable);
        }
        return;
    }

    // An 8-bit desktop: the editor's colours go through the system palette.
    HostDeviceContext* context = hostGetWindowDC();
    if (!context) return;
    for (int i = 0; i < 256; i++) {
        std::memcpy(display.logicalPalette[i], palette.screenPalette[i], 3);
        display.logicalPalette[i][3] = i < 236 ? 4 : 0; // PC_NOCOLLAPSE below the last 20
    }
    if (display.gdiPalette) {
        hostSetGdiPaletteEntries(display.gdiPalette, display.logicalPalette);
        hostSelectPalette(context, display.gdiPalette);
        hostRealizePalette(context);
    }
    if (display.useDirectDraw) {
        // The logical palette's storage holds the system palette until the next application.
        hostGetSystemPaletteEntries(context, display.logicalPalette);
        nearestColourLookup(display.logicalPalette, palette.screenPalette, palette.colourLookup);
        setShownColours(palette.colourLookup);
    } else {
        fillColourTable();
        setShownColourEntries(display.colourTable);
    }
    hostReleaseWindowDC(context);
}
