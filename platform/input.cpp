/*
 * Holds the keyboard, mouse and frame-timing state that the rest of the editor reads, and turns
 * the host cursor into relative motion. While the cursor is captured, each readMouseMotion
 * measures how far the cursor is from a centre point and puts it back there. setCursorMode centres
 * the cursor first, and in a window also clips it to the picture, so the first reading starts from
 * that point.
 */
#include "platform/input.h"

#include "platform/display.h"
#include "platform/frame_buffer.h"
#include "platform/host.h"
#include "platform/scan_codes.h"
#include "platform/window.h"

#include <cstring>

InputState input;

void resetInputState() {
    input = {};
}

// Character 26 gives keyZ and 25 gives keyY wherever the key sits; any other nonzero character
// gives 0, even on the Z key, and only a character of 0 falls back to the scan code.
ScanCode ctrlCommandOf(ScanCode code, uint8_t character) {
    if (character == 26) return keyZ;
    if (character == 25) return keyY;
    if (character != 0) return 0;
    return code == keyZ || code == keyY ? code : 0;
}

void clearInput() {
    std::memset(input.keyState, 0, sizeof input.keyState);
    input.typedChar = 0;
    input.heldModifiers = 0;
    std::memset(input.ctrlKeyState, 0, sizeof input.ctrlKeyState);
    input.awaitingCommandChar = false;
}

uint8_t takeTypedChar() {
    uint8_t c = input.typedChar;
    input.typedChar = 0;
    return c;
}

MouseButtons readMouseButtons() {
    // While inactive, the stored buttons are cleared, not only reported as 0.
    if (!input.appActive) input.mouseButtons = 0;
    return input.mouseButtons;
}

static void fullScreenCentre(int32_t* x, int32_t* y) {
    *x = int32_t(display.screenWidth / 2);
    *y = int32_t(display.screenHeight / 2);
}

// Keeps the held cursor 8 pixels away from every screen edge; the upper bound goes first, so a
// screen narrower than 17 pixels gives 8.
static int32_t clampToScreen(int64_t value, uint32_t screenSize) {
    if (value >= int64_t(screenSize) - 8) value = int64_t(screenSize) - 9;
    if (value < 8) value = 8;
    return int32_t(value);
}

// The centre of the output picture in screen coordinates: the client origin plus half the output
// size, kept off the screen edges.
static void windowCentre(int32_t* x, int32_t* y) {
    int32_t originX = 0, originY = 0;
    hostClientToScreen(&originX, &originY);
    *x = clampToScreen(int64_t(originX) + display.outputWidth / 2, display.screenWidth);
    *y = clampToScreen(int64_t(originY) + display.outputHeight / 2, display.screenHeight);
}

void readMouseMotion(int32_t* dx, int32_t* dy) {
    *dx = 0;
    *dy = 0;
    if (!input.appActive || !frameBuffer.ready) return;
    int32_t px, py, cx, cy;
    if (display.fullScreen) {
        // Full screen captures from cursorCapturedFullScreen up; a window captures only at
        // cursorCapturedAlways.
        if (input.cursorMode < cursorCapturedFullScreen) return;
        fullScreenCentre(&cx, &cy);
    } else {
        if (input.cursorMode < cursorCapturedAlways) return;
        windowCentre(&cx, &cy);
    }
    // Example: a centre at 512 and the cursor at 530 give dx 18, and the cursor goes back to 512
    // for the next reading.
    hostGetCursorPos(&px, &py);
    *dx = int32_t(int64_t(px) - cx);
    *dy = int32_t(int64_t(py) - cy);
    hostSetCursorPos(cx, cy);
}

void setCursorMode(CursorMode mode) {
    input.cursorMode = mode;
    if (!window.windowExists || !frameBuffer.ready) return;
    int32_t cx, cy;
    if (display.fullScreen) {
        if (mode >= cursorCapturedFullScreen) {
            fullScreenCentre(&cx, &cy);
            hostSetCursorPos(cx, cy);
        }
        hostClipCursor(nullptr);
        return;
    }
    if (mode >= cursorCapturedAlways) {
        HostRect picture = {0, 0, 0, 0};
        hostClientToScreen(&picture.left, &picture.top);
        picture.right = int32_t(picture.left + int64_t(display.outputWidth));
        picture.bottom = int32_t(picture.top + int64_t(display.outputHeight));
        hostClipCursor(&picture);
        windowCentre(&cx, &cy);
        hostSetCursorPos(cx, cy);
        return;
    }
    hostClipCursor(nullptr);
}

bool cursorShownAsArrow() {
    if (display.fullScreen && input.cursorMode >= cursorCapturedFullScreen) return false;
    // In a window the cursor is hidden only while the editor is active; full screen hides it
    // either way.
    if (!display.fullScreen && input.appActive && input.cursorMode >= cursorCapturedAlways) return false;
    return true;
}

// The remainder carries the unfinished part of a tick, in tenths of a millisecond. The sum is kept
// in 64 bits: after a long pause (or a first reading far from zero) elapsed x 10 passes 2^31, and
// the count must still come out as the real, positive number of ticks.
int32_t waitFrameTicks(int32_t rate) {
    // step is one tick in tenths of a millisecond. Rate 70 gives 142, so 30 ms elapsed (300) make
    // 2 ticks and carry 16. A rate of 0 or less gives one tick a second, and rates above 10000 are
    // held at 1.
    int32_t step = rate > 0 ? 10000 / rate : 10000;
    if (step < 1) step = 1;
    FrameTimer& timer = input.frameTimer;
    int64_t ticks = 0;
    while (ticks == 0) {
        pumpMessage();
        timer.previousTime = timer.lastTime;
        timer.lastTime = hostMilliseconds();
        uint32_t elapsed = timer.lastTime - timer.previousTime;
        int64_t total = int64_t(timer.remainder) + int64_t(elapsed) * 10;
        ticks = total / step;
        timer.remainder = int32_t(total - ticks * step);
        // Sleeps only the whole milliseconds left of the tick, then measures again, pumping
        // messages on each pass.
        if (ticks == 0) hostSleep(uint32_t(step - timer.remainder) / 10);
    }
    return ticks > INT32_MAX ? INT32_MAX : int32_t(ticks);
}
