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
    uint32_t lastTime;
    uint32_t previousTime;
    int32_t remainder; // tenths of a millisecond carried to the next call
};

using KeyState = uint8_t[256]; // by scan code: 1 while pressed and not yet taken

// The modifier keys held down now, as their key-down and key-up messages tell.
enum HeldModifier : uint8_t {
    heldCtrl = 1,       // either Ctrl key (both are scan code 29)
    heldLeftShift = 2,  // 42
    heldRightShift = 4, // 54
};

// A Ctrl command pressed and not yet taken, by scan code (ctrlKeyState).
enum CtrlKeyPress : uint8_t { ctrlPressed = 1, ctrlShiftPressed = 2 };

struct InputState {
    KeyState keyState;
    uint8_t typedChar;
    MouseButtons mouseButtons;
    CursorMode cursorMode;
    int32_t appActive;
    int32_t clipPending;
    FrameTimer frameTimer;
    uint8_t heldModifiers; // HeldModifier bits
    // The editor's own Ctrl commands (Ctrl+Z, Ctrl+Y) pressed and not yet taken, by scan code: such a
    // key-down goes here instead of keyState, so no mode sees it as the plain key.
    KeyState ctrlKeyState;
    // A Ctrl command's key-down came and the control character it types (26 for Z, 25 for Y, or what
    // the keyboard's layout makes of the key) has not: it is kept from typedChar when it arrives.
    bool awaitingCommandChar;
};

extern InputState input;

void resetInputState(); // start-up values, for tests that run many scenarios

// True for the keys that, pressed with Ctrl held, are commands of the editor's own (Z and Y) rather
// than the plain key.
bool ctrlCommandKey(ScanCode code);

void clearInput(); // keys, typed character, held modifiers and pending Ctrl commands
uint8_t takeTypedChar();
MouseButtons readMouseButtons();
void readMouseMotion(int32_t* dx, int32_t* dy);
void setCursorMode(CursorMode mode);
int32_t waitFrameTicks(int32_t rate);

// The cursor shape rule of WM_SETCURSOR: true for the arrow, false for no cursor.
bool cursorShownAsArrow();
