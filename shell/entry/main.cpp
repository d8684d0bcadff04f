// The program: the editor on the real host.
#include "shell/startup.h"

int main(int argc, char** argv) {
    return editorMain(argc, argv);
}
