#pragma once
// The host seam: one thin stand-in for each operating-system or display-driver call that the
// platform logic makes. Two implementations are chosen at link time: host_sdl.cpp (a real window
// over SDL2) and host_sim.cpp (scripted and deterministic, for tests). Nothing here decides editor
// behaviour; the platform logic above it does.
#include <cstdint>

// ---- Messages ------------------------------------------------------------------------------

enum class HostMessageKind : int32_t {
    none = 0,
    keyDown,           // WM_KEYDOWN: scanCode set; auto-repeat arrives as repeated keyDown. character is
                       // what the key types (8, 9, 13, 27 for Backspace, Tab, Enter, Esc; with Ctrl 1 to
                       // 26 for the letters, 10 for Enter, 127 for Backspace), 0 when it types nothing:
                       // the translated WM_CHAR, handled in the same pump right after the key
    keyUp,             // WM_KEYUP
    sysKeyDown,        // WM_SYSKEYDOWN (a key pressed while Alt is held); virtualKey 13 is Enter
    sysKeyUp,          // WM_SYSKEYUP
    character,         // WM_CHAR beyond a key's own (input method text, the rest of a key's text)
    buttonDown,        // WM_xBUTTONDOWN in the client area: button is 1, 2 or 4
    buttonUp,          // WM_xBUTTONUP
    nonClientButtonUp, // WM_NCxBUTTONUP
    activate,          // WM_ACTIVATEAPP: active is 1 or 0
    displayChange,     // WM_DISPLAYCHANGE
    paint,             // WM_PAINT
    close,             // WM_CLOSE
    setCursor,         // WM_SETCURSOR
};

struct HostMessage {
    HostMessageKind kind;
    int32_t scanCode;   // set-1 make code, extended bit dropped (keys)
    int32_t virtualKey; // 13 for Enter on sysKeyDown, else 0 where the host does not know
    int32_t character;  // low 8 bits used (character; what a keyDown or sysKeyDown types, 0 none)
    int32_t button;     // 1 left, 2 right, 4 middle (buttons)
    int32_t active;     // 1 activated, 0 deactivated (activate)
};

// ---- Window (RegisterClassExA, CreateWindowExA, ShowWindow, SetWindowPos ...) ---------------

enum class HostWindowStyle : int32_t { popup = 0, captioned = 1 };

struct HostRect {
    int32_t left, top, right, bottom;
};

bool hostCreateWindow(const char* name); // hidden, no size; false when it cannot be created
void hostDestroyWindow();
void hostShowWindow(bool show);
void hostSetWindowTitle(const char* title); // SetWindowTextA: the caption; message boxes keep their own
bool hostGetWindowPlacement(int32_t* left, int32_t* top); // the normal position, false when unknown
void hostSetWindowStyle(HostWindowStyle style);
// The outer size of a window whose client area is clientWidth x clientHeight under the style.
void hostAdjustWindowRect(HostWindowStyle style, int32_t clientWidth, int32_t clientHeight,
                          int32_t* outerWidth, int32_t* outerHeight);
void hostSetWindowPos(int32_t x, int32_t y, int32_t width, int32_t height);
void hostClientToScreen(int32_t* x, int32_t* y); // the client area's origin added
void hostGetClientRect(HostRect* rect);
bool hostPeekMessage(HostMessage* message); // removes one pending message without waiting
// A modal box with the text and one OK button; false when no box could be shown at all.
bool hostMessageBox(const char* title, const char* text);

// ---- Process end (signal handlers, the window system's fatal-error handlers) ----------------

// From now on the quit signals (terminate, hang-up, interrupt) call handler instead of ending the
// process; a signal the process was started with ignored stays ignored.
void hostCatchQuitSignals(void (*handler)(int signal));
// Once the window exists, a lost connection to the display, or the window destroyed from outside,
// calls handler with what happened; handler must not return. A request the display refuses for
// another reason (about another client's window, say) is not an end.
void hostCatchDisplayLoss(void (*handler)(const char* reason));

// ---- Cursor (GetCursorPos, SetCursorPos, ClipCursor, SetCursor) -----------------------------

void hostGetCursorPos(int32_t* x, int32_t* y);
void hostSetCursorPos(int32_t x, int32_t y);
void hostClipCursor(const HostRect* rect); // null removes the clip rectangle
void hostSetCursorVisible(bool arrow);     // the arrow, or no cursor

// ---- Time (timeGetTime, Sleep) --------------------------------------------------------------

uint32_t hostMilliseconds(); // wraps at 2^32
void hostSleep(uint32_t milliseconds);

// ---- Direct path (the display driver, loaded at run time) -----------------------------------

struct HostSurface;
struct HostClipper;
struct HostDevicePalette;

struct HostDisplayMode {
    uint32_t width, height, refreshRate;
};

struct HostDisplayFormat {
    uint32_t width, height, bitsPerPixel;
    uint32_t redMask, greenMask, blueMask;
};

// The four steps that bring the driver up: library, entry point, driver object, its second interface.
bool hostLoadDriverLibrary();
bool hostFindDriverEntry();
bool hostCreateDriverObject();
bool hostQueryDriverInterface();
// Every display mode and refresh rate the driver offers, in its order; -1 when the walk fails.
// Fills at most capacity entries and returns how many exist.
int32_t hostEnumDisplayModes(HostDisplayMode* modes, int32_t capacity);
bool hostSetCooperativeLevel(bool exclusiveFullScreen);
bool hostSetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t refreshRate);
bool hostGetDisplayMode(HostDisplayFormat* format);
void hostRestoreDisplayMode();
// A primary surface; backBufferCount 0 asks for a plain one, 1 or 2 for a flip chain.
HostSurface* hostCreatePrimarySurface(int32_t backBufferCount);
HostSurface* hostGetAttachedBackBuffer(HostSurface* primary);             // null when there is none
HostSurface* hostCreateOffscreenSurface(uint32_t width, uint32_t height); // the display's format
HostClipper* hostCreateClipper();
bool hostSetClipperWindow(HostClipper* clipper);
bool hostAttachClipper(HostSurface* primary, HostClipper* clipper);
HostDevicePalette* hostCreateDevicePalette(const uint8_t entries[256][4]); // red, green, blue, flags
bool hostAttachDevicePalette(HostSurface* primary, HostDevicePalette* palette);
void hostSetDevicePaletteEntries(HostDevicePalette* palette, const uint8_t entries[256][4]);
bool hostRestoreSurface(HostSurface* surface);
bool hostLockSurface(HostSurface* surface, uint8_t** pixels, int32_t* pitch);
void hostUnlockSurface(HostSurface* surface);
void hostFlip(HostSurface* primary);
// Copies source rectangle of the off-screen surface into destination (screen coordinates) of the
// primary, stretched when the sizes differ and clipped to the window.
void hostBlitToPrimary(HostSurface* primary, const HostRect* destination, HostSurface* offscreen,
                       const HostRect* source);
void hostWaitVerticalBlank(bool atEnd);
void hostReleaseDevicePalette(HostDevicePalette* palette);
void hostReleaseClipper(HostClipper* clipper);
void hostReleaseSurface(HostSurface* surface);
void hostReleaseDriverInterface();
void hostReleaseDriverObject();
void hostFreeDriverLibrary();

// ---- Blit path (device contexts, an 8-bit section, palettes) --------------------------------

struct HostDeviceContext;
struct HostSection;
struct HostGdiPalette;

HostDeviceContext* hostGetWindowDC(); // null when there is none
void hostReleaseWindowDC(HostDeviceContext* context);
void hostGetDeviceCaps(HostDeviceContext* context, int32_t* width, int32_t* height, int32_t* bitsPerPixel);
// An 8-bit top-down section of width x height with a 256-entry colour table (blue, green, red, 0).
HostSection* hostCreateSection(HostDeviceContext* context, int32_t width, int32_t height,
                               const uint8_t colourTable[256][4], uint8_t** pixels);
void hostDeleteSection(HostSection* section);
HostGdiPalette* hostCreateGdiPalette(const uint8_t entries[256][4]); // red, green, blue, flags
// Selects the palette as a foreground palette and gives the one it replaced.
HostGdiPalette* hostSelectPalette(HostDeviceContext* context, HostGdiPalette* palette);
void hostRealizePalette(HostDeviceContext* context);
void hostSetGdiPaletteEntries(HostGdiPalette* palette, const uint8_t entries[256][4]);
void hostGetSystemPaletteEntries(HostDeviceContext* context, uint8_t entries[256][4]);
void hostDeleteGdiPalette(HostGdiPalette* palette);
HostDeviceContext* hostCreateCompatibleDC(HostDeviceContext* context);
bool hostSelectSection(HostDeviceContext* memoryContext, HostSection* section);
void hostSetSectionColourTable(HostDeviceContext* memoryContext, const uint8_t colourTable[256][4]);
void hostBitBlt(HostDeviceContext* window, int32_t width, int32_t height, HostDeviceContext* memoryContext);
void hostDeleteDC(HostDeviceContext* memoryContext);
