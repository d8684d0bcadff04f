#pragma once
// The main loop: one pass per frame until Esc.
#include "shell/editor_state.h"

void runMainLoop();
ScanCode takeKey();
void pollMouse();
int32_t waitFrame();
