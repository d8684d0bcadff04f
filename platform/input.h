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

// The modifier keys held down now, as their key-down and key-up messages tell.
enum HeldModifier : uint8_t {
    heldCtrl = 1,       // either Ctrl key (both are scan code 29)
    heldLeftShift = 2,  // 42
    heldRightShift = 4, // 54
};

// A Ctrl command pressed and not yet taken, at its letter's scan code (ctrlKeyState).
enum CtrlKeyPress : uint8_t { ctrlPressed = 1, ctrlShiftPressed = 2 };

struct InputState {
    KeyState keyState = {};
    uint8_t typedChar = 0;
    MouseButtons mouseButtons = 0;
    CursorMode cursorMode = cursorFree;
    int32_t appActive = 0;
    int32_t clipPending = 0;
    FrameTimer frameTimer = {};
    uint8_t heldModifiers = 0; // HeldModifier bits
    // The editor's own Ctrl commands (Ctrl+Z, Ctrl+Y) pressed and not yet taken, at keyZ or keyY: such
    // a key-down goes here instead of keyState, so no mode sees it as the plain key.
    KeyState ctrlKeyState = {};
    // A Ctrl command's key-down came and the control character it types (26 for Z, 25 for Y, or what
    // the keyboard's layout makes of the key) has not: it is kept from typedChar when it arrives.
    bool awaitingCommandChar = false;
};

extern InputState input;

void resetInputState(); // start-up values, for tests that run many scenarios

// The editor's own command (keyZ or keyY) that a key pressed with Ctrl held gives, 0 for a plain key.
// The letter is the one the key types with Ctrl in the keyboard's layout (character 26 or 25: the Z of
// a German keyboard sits where others have Y, a French one's where others have W); a key-down that
// does not say what it types goes by the key's place.
ScanCode ctrlCommandOf(ScanCode code, uint8_t character);

void clearInput(); // keys, typed character, held modifiers and pending Ctrl commands
uint8_t takeTypedChar();
MouseButtons readMouseButtons();
void readMouseMotion(int32_t* dx, int32_t* dy);
void setCursorMode(CursorMode mode);
int32_t waitFrameTicks(int32_t rate);

// The cursor shape rule of WM_SETCURSOR: true for the arrow, false for no cursor.
bool cursorShownAsArrow();
