// The program: the editor on the real host.
#include "shell/startup.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // Before anything else: asking for the version starts nothing and makes no folder.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("qarn-editor " QARN_VERSION);
        return exitStatusOk;
    }
    return editorMain(argc, argv);
}
