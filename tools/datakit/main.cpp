// qarn-datakit DIR [--fullscreen] [--scale N]: writes our own game data into DIR.
// qarn-datakit --icon FILE.png [--size N]: draws the program's icon for the desktop.
#include "tools/datakit/datakit.h"
#include "tools/datakit/icon_art.h"
#include "tools/datakit/palette_indices.h"
#if QARN_DATAKIT_ICON
#include "tools/png/indexed_png.h"
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr, "usage: qarn-datakit DIR [--fullscreen] [--scale 0|1|2]\n"
                         "       qarn-datakit --icon FILE.png [--size 32|64|128|256]\n"
                         "       qarn-datakit --version\n");
    return 2;
}

// The icon is a PNG, so a build without libpng (the Windows one) cannot write it.
int writeIcon(const char* path, uint32_t size) {
#if !QARN_DATAKIT_ICON
    (void)size;
    std::fprintf(stderr, "qarn-datakit: %s: this build writes no PNG pictures\n", path);
    return 1;
#else
    const Picture icon = iconPicture();
    std::vector<uint8_t> pixels;
    for (int16_t pixel : icon.pixels) pixels.push_back(uint8_t(pixel)); // every one opaque
    uint8_t palette[768];
    buildPalette(palette);
    PngColours colours;
    gameColours(palette, colours);
    return writeIndexedPng(path, pixels.data(), uint32_t(icon.width), uint32_t(icon.height), colours,
                           size / uint32_t(iconSize))
               ? 0
               : 1;
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("qarn-datakit " QARN_VERSION);
        return 0;
    }
    const char* directory = nullptr;
    const char* icon = nullptr;
    uint32_t iconPixels = 256;
    DataKitOptions options = {false, 2};
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--fullscreen") == 0) {
            options.fullScreen = true;
        } else if (std::strcmp(argv[i], "--scale") == 0) {
            if (i + 1 >= argc) return usage();
            const char* value = argv[++i];
            if (value[0] < '0' || value[0] > '2' || value[1] != '\0') return usage();
            options.scaleMode = value[0] - '0';
        } else if (std::strcmp(argv[i], "--icon") == 0) {
            if (i + 1 >= argc) return usage();
            icon = argv[++i];
        } else if (std::strcmp(argv[i], "--size") == 0) {
            if (i + 1 >= argc) return usage();
            const long value = std::strtol(argv[++i], nullptr, 10);
            // Whole multiples of the drawing only, so every pixel stays crisp.
            if (value != 32 && value != 64 && value != 128 && value != 256) return usage();
            iconPixels = uint32_t(value);
        } else if (argv[i][0] == '-' || directory) {
            return usage();
        } else {
            directory = argv[i];
        }
    }
    if (icon) return directory ? usage() : writeIcon(icon, iconPixels);
    if (!directory) return usage();
    return writeDataKit(directory, options) ? 0 : 1;
}
