// qarn-datakit DIR [--fullscreen] [--scale N]: writes our own game data into DIR.
#include "tools/datakit/datakit.h"

#include <cstdio>
#include <cstring>

static int usage() {
    std::fprintf(stderr, "usage: qarn-datakit DIR [--fullscreen] [--scale 0|1|2]\n");
    return 2;
}

int main(int argc, char** argv) {
    const char* directory = nullptr;
    DataKitOptions options = {false, 2};
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--fullscreen") == 0) {
            options.fullScreen = true;
        } else if (std::strcmp(argv[i], "--scale") == 0) {
            if (i + 1 >= argc) return usage();
            const char* value = argv[++i];
            if (value[0] < '0' || value[0] > '2' || value[1] != '\0') return usage();
            options.scaleMode = value[0] - '0';
        } else if (argv[i][0] == '-' || directory) {
            return usage();
        } else {
            directory = argv[i];
        }
    }
    if (!directory) return usage();
    return writeDataKit(directory, options) ? 0 : 1;
}
