#pragma once
// Keyboard, mouse and frame timing: the state the window procedure writes and the main loop reads.
#include <cstdint>

using ScanCode = int32_t;      // PC scan code set 1 make code, extended bit dropped
using MouseButtons = uint32_t; // 1 left, 2 right, 4 middle

enum CursorMode : int32_t {
    cursorFree = 0,
    cursorCapturedFullScreen = 1,
    cursorCapturedAlways = 2,
};

struct FrameTimer {
    uint32_t lastTime = 0;
    uint32_t previousTime = 0;
    int32_t remainder = 0; // tenths of a millisecond carried to the next call
};

using KeyState = uint8_t[256]; // by scan code: 1 while pressed and not yet taken

struct InputState {
    KeyState keyState = {};
    uint8_t typedChar = 0;
    MouseButtons mouseButtons = 0;
    CursorMode cursorMode = cursorFree;
    int32_t appActive = 0;
    int32_t clipPending = 0;
    FrameTimer frameTimer = {};
};

extern InputState input;

void resetInputState(); // start-up values, for tests that run many scenarios

void clearInput();
uint8_t takeTypedChar();
MouseButtons readMouseButtons();
void readMouseMotion(int32_t* dx, int32_t* dy);
void setCursorMode(CursorMode mode);
int32_t waitFrameTicks(int32_t rate);

// The cursor shape rule of WM_SETCURSOR: true for the arrow, false for no cursor.
bool cursorShownAsArrow();
