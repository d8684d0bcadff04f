#include "platform/window.h"

#include "platform/display.h"
#include "platform/ending.h"
#include "platform/frame_buffer.h"
#include "platform/input.h"
#include "platform/palette.h"
#include "platform/present.h"
#include "platform/scan_codes.h"
#include "platform/shown_picture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

WindowState window;

void resetWindowState() {
    int32_t registered = window.exitHookRegistered;
    window = {};
    window.exitHookRegistered = registered;
}

int openWindow(const char* name) {
    // The hook goes in before anything can fail, so it runs however the process ends.
    if (!window.exitHookRegistered) {
        std::atexit(platformExitHook);
        window.exitHookRegistered = 1;
    }
    // The other ends keep the work too: a quit signal ends the loops as Esc does, a lost display
    // ends the process without touching it again.
    hostCatchQuitSignals(quitSignalArrived);
    hostCatchDisplayLoss(displayLost);
    if (window.windowExists) return 1;
    std::strncpy(window.windowName, name, sizeof window.windowName - 1);
    window.windowName[sizeof window.windowName - 1] = 0;
    if (!hostCreateWindow(window.windowName)) return 0;
    window.windowExists = 1;
    window.shownTitle[0] = 0;
    return 1;
}

void pumpMessage() {
    input.clipPending = 0;
    if (!window.windowExists) return;
    HostMessage message;
    if (hostPeekMessage(&message)) {
        windowProc(message);
        // Translation: the character a key types is handled with its key, in the same pump, so the pass
        // that takes a key sees its character too and a key that starts typing is not typed itself.
        bool keyDown =
            message.kind == HostMessageKind::keyDown || message.kind == HostMessageKind::sysKeyDown;
        if (keyDown && (message.character & 0xFF) != 0) {
            HostMessage typed = {};
            typed.kind = HostMessageKind::character;
            typed.character = message.character;
            windowProc(typed);
        }
    }
    if (input.clipPending) {
        input.mouseButtons = 0;
        setCursorMode(input.cursorMode);
    }
}

// Ctrl and Shift are followed through their own key-downs and key-ups: a key message tells only its
// own key, and the editor must know what was held when a key went down.
static void noteModifier(int32_t scan, bool down) {
    uint8_t bit = scan == keyCtrl         ? heldCtrl
                  : scan == keyLeftShift  ? heldLeftShift
                  : scan == keyRightShift ? heldRightShift
                                          : 0;
    if (down)
        input.heldModifiers |= bit;
    else
        input.heldModifiers &= uint8_t(~bit);
}

// A key-down of Z or Y with Ctrl held is the editor's own command: it is recorded apart from the keys
// the modes read, and the control character it types is kept from them too.
static bool takenAsCtrlCommand(int32_t scan, int32_t character) {
    if (scan == keyCtrl || scan == keyLeftShift || scan == keyRightShift) return false;
    input.awaitingCommandChar = false; // any other key ends the wait for a command's character
    if (!(input.heldModifiers & heldCtrl)) return false;
    ScanCode command = ctrlCommandOf(scan, uint8_t(character));
    if (command == 0) return false;
    bool shift = (input.heldModifiers & (heldLeftShift | heldRightShift)) != 0;
    input.ctrlKeyState[command] = shift ? ctrlShiftPressed : ctrlPressed;
    input.awaitingCommandChar = true;
    return true;
}

void setWindowTitle(const char* title) {
    if (!window.windowExists) return;
    char wanted[sizeof window.shownTitle];
    std::snprintf(wanted, sizeof wanted, "%s", title);
    const char* shown = window.shownTitle[0] ? window.shownTitle : window.windowName;
    if (std::strcmp(wanted, shown) == 0) return;
    std::memcpy(window.shownTitle, wanted, sizeof wanted);
    hostSetWindowTitle(wanted);
}

static void toggleFullScreen() {
    display.fullScreen = 1 - display.fullScreen;
    resetupDisplay();
}

int32_t windowProc(const HostMessage& message) {
    int32_t scan = message.scanCode & 0xFF;
    switch (message.kind) {
    case HostMessageKind::paint:
        // The window was uncovered or resized: the next frame goes out whole, in every mode.
        forgetShownPicture();
        if (!display.fullScreen) blitToWindow();
        return 0;
    case HostMessageKind::close:
        return 0; // the editor ends only from its main loop
    case HostMessageKind::activate:
        input.appActive = message.active;
        if (message.active) {
            if (frameBuffer.ready) {
                requestFullClear();
                applyPalette();
            }
            std::memset(input.keyState, 0, sizeof input.keyState);
            std::memset(input.ctrlKeyState, 0, sizeof input.ctrlKeyState);
            input.heldModifiers = 0; // what was held may have been let go while another window had the keys
            input.clipPending = 1;
        } else {
            hostClipCursor(nullptr);
        }
        return 0;
    case HostMessageKind::setCursor:
        hostSetCursorVisible(cursorShownAsArrow());
        return 0;
    case HostMessageKind::displayChange:
        forgetShownPicture();
        if (!display.fullScreen) resetupDisplay();
        return 0;
    case HostMessageKind::keyDown:
        noteModifier(scan, true);
        if (!takenAsCtrlCommand(scan, message.character)) input.keyState[scan] = 1;
        return 0;
    case HostMessageKind::sysKeyDown:
        noteModifier(scan, true);
        input.awaitingCommandChar = false;
        input.keyState[scan] = 1;
        if (message.virtualKey == 13 && !display.noFullScreenToggle && display.useDirectDraw)
            toggleFullScreen();
        return 0;
    case HostMessageKind::keyUp:
    case HostMessageKind::sysKeyUp:
        noteModifier(scan, false);
        input.keyState[scan] = 0;
        return 0;
    case HostMessageKind::character:
        if (input.awaitingCommandChar && uint8_t(message.character) < 32) {
            input.awaitingCommandChar = false;
            return 0;
        }
        input.typedChar = uint8_t(message.character);
        return 0;
    case HostMessageKind::buttonDown:
        input.mouseButtons |= uint32_t(message.button) & 7;
        return 0;
    case HostMessageKind::buttonUp:
    case HostMessageKind::nonClientButtonUp:
        input.mouseButtons &= ~(uint32_t(message.button) & 7);
        return 0;
    case HostMessageKind::none:
        return 0;
    }
    return 0;
}

// The text always goes to standard error as well, so a start-up failure in a terminal or without
// any display is never silent; a box that could not be shown says so there too. The detail, which
// the box does not carry, goes below the text before the box waits.
void showMessage(const char* text, const char* detail) {
    std::fprintf(stderr, "%s: %s\n", window.windowName, text);
    if (detail && detail[0]) std::fprintf(stderr, "%s: %s\n", window.windowName, detail);
    std::fflush(stderr);
    if (!hostMessageBox(window.windowName, text))
        std::fprintf(stderr, "%s: the message box could not be shown\n", window.windowName);
}

void platformExitHook() {
    // A display that is gone cannot be asked anything: it would wait for an answer for ever.
    if (displayGone()) {
        window.windowExists = 0;
        return;
    }
    setCursorMode(cursorFree);
    shutdownDisplay();
    if (window.windowExists) {
        hostDestroyWindow();
        window.windowExists = 0;
        window.shownTitle[0] = 0;
    }
}
