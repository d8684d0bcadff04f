// The program: the editor on the real host.
#include "shell/startup.h"

int main() { return startEditor(); }
