#pragma once
// The SDL host's own state, shared by its files (host_sdl_*.cpp) and by nothing else: the rest of
// the editor sees only the seam in platform/host.h.
//
// Every path draws through the SDL window surface, never through an SDL renderer: under a software
// display a window surface costs a fraction of a streaming texture, and SDL forbids mixing the two
// on one window, which Alt+Enter would do when it switches between full screen and the window.
#include "platform/host.h"
#include <SDL.h>
#include <cstdint>

constexpr int32_t sdlQueueCapacity = 40;     // the messages one SDL event makes (a whole text event)
constexpr int32_t sdlSurfaceCapacity = 8;    // primary, two back buffers, off-screen, and spares
constexpr int32_t sdlMaxChainLength = 3;     // a primary and two back buffers
constexpr int32_t sdlMaxScaledWidth = 8192;  // widest desktop the full-screen scaler fills
constexpr int32_t sdlMaxScaledHeight = 8192; // tallest one

enum class SdlSurfaceKind : int32_t { unused = 0, modeBuffer, windowPrimary, offscreen };

// One surface of the direct path. A full-screen primary owns the flip chain's pixel blocks; its back
// buffer is the same chain seen one position further on, so a flip only turns the chain.
struct HostSurface {
    SdlSurfaceKind kind;
    HostSurface* chainPrimary; // the primary this surface belongs to (itself for a primary)
    int32_t chainPosition;     // 0 the visible buffer, 1 the first back buffer
    // Primary of the flip chain only:
    uint8_t* buffers[sdlMaxChainLength];
    int32_t bufferCount;
    int32_t frontIndex;
    uint32_t width, height; // the display mode
    HostDevicePalette* palette;
    // Off-screen only: a surface in the window surface's 32-bit layout. While the client area has
    // exactly its size, the window surface itself stands in for it (shownIn), which spares a copy of
    // the whole picture every frame.
    SDL_Surface* picture;
    SDL_Surface* shownIn;
    int32_t shownInWidth, shownInHeight;
};

struct HostClipper {
    bool used;
};

struct HostDevicePalette {
    bool used;
    uint8_t entries[256][4]; // red, green, blue, flags
};

struct SdlDirectState {
    bool exclusive;                 // the full-screen cooperative level: a desktop-sized window
    uint32_t modeWidth, modeHeight; // the display mode chosen while exclusive; 0 when none is set
    HostSurface surfaces[sdlSurfaceCapacity];
    HostClipper clippers[2];
    HostDevicePalette palettes[2];
    // The full-screen scaler: which mode pixel feeds each column and row of the shown picture.
    uint16_t sourceColumn[sdlMaxScaledWidth];
    uint16_t sourceRow[sdlMaxScaledHeight];
    int32_t scaledX, scaledY, scaledWidth, scaledHeight; // the picture's place on the window surface
    SDL_Surface* scaledFor;                              // the window surface the maps were made for
    int32_t scaledForWidth, scaledForHeight;
    uint32_t scaledForModeWidth, scaledForModeHeight;
    bool bordersShown;         // the cleared borders have reached the screen
    uint32_t pixelLookup[256]; // device palette as window-surface pixels
    bool lookupDirty;
};

// The window's drawable size as the display server last reported it; known is false once anything
// may have changed it.
struct SdlDrawable {
    bool known;
    int32_t width, height;
};

struct SdlCursorState {
    int32_t x, y; // the virtual cursor, in screen coordinates
    bool clipped;
    HostRect clip; // right and bottom exclusive, as the clip rectangle is given
    bool arrowShown;
    bool relative; // SDL relative mouse mode is on
};

// When SDL's message pump runs. On X11 a pump that finds nothing still costs several trips into the
// connection (SDL asks Xlib, which reads the socket, flushes and reads again), twice a frame. While
// the editor idles, a pump is left out when the connection has nothing to read and Xlib holds no
// event, so every event still arrives with the same pump as before.
struct SdlPumpState {
    bool watched;       // an X11 connection was found for the window
    void* x11Display;   // Xlib's display of that connection
    int32_t connection; // its socket
    uint32_t lastPump;  // hostMilliseconds() at the last pump SDL made
    uint32_t lastEvent; // and when SDL last gave the host an event, or the connection had traffic
};

struct SdlHost {
    SDL_Window* window;
    bool videoStarted;
    HostMessage queue[sdlQueueCapacity];
    int32_t queueHead, queueCount;
    bool setCursorQueued;
    SdlCursorState cursor;
    SdlDirectState direct;
    SdlPumpState pump;
    SdlDrawable drawable;
};

extern SdlHost sdlHost;

// Start-up values, with no window; for tests that run many scenarios. Whatever the host still holds
// (surfaces, sections) is released first.
void sdlResetHost();
// The blit path's part of that: its sections, device contexts, palettes and colour lookup.
void sdlResetBlitState();

// The message pump. Watching starts once the window exists; without an X11 connection every peek
// pumps.
void sdlWatchConnection();
void sdlForgetConnection();
// Whether the next peek must run SDL's pump: always within a second of the last event (SDL itself
// delivers some events late, such as a focus change held back 200 ms, or text from an input method)
// and at least every tenth of a second; otherwise only when the connection has something to read,
// which then counts as an event.
bool sdlPumpDue(uint32_t now);
// Records a peek's pump (if it ran) and whether SDL gave it an event.
void sdlNotePump(uint32_t now, bool pumped, bool eventTaken);

// On X11, before the window is made: lets SDL describe its borders to the window manager with the
// Motif hints, so that the window is never marked transient for the root window.
void sdlRegisterBorderHints();

// Once the window exists: a lost X connection, or a refused request about the editor's window once
// that window is gone, goes to the handler given to hostCatchDisplayLoss, not to Xlib's; other
// refusals are said once on standard error and the editor goes on. SIGPIPE is ignored.
void sdlCatchConnectionLoss();

// Messages: one SDL event becomes the window messages it stands for, queued here in order. A key
// press takes the text event that follows it in SDL's queue along: its key-down carries the character.
void sdlTranslateEvent(const SDL_Event& event);
// Takes SDL's next queued event and translates it; false when SDL's queue is empty.
bool sdlTranslateQueuedEvent();
bool sdlTakeMessage(HostMessage* message);

// Scan code set 1 make code of an SDL key, the extended bit dropped; 0 for keys without one.
int32_t sdlScanCodeFor(SDL_Scancode scancode);
// The character a key press types beside its text, as the window system types it: Backspace 8,
// Tab 9, Enter 13, Esc 27; with Ctrl a letter 1 to 26, Enter 10, Backspace 127. 0 for other keys
// (their characters come as text) and for every key pressed with Alt.
int32_t sdlKeyCharacterFor(SDL_Scancode scancode, SDL_Keycode key, uint16_t modifiers);

// The window surface, fetched anew after a resize; null when SDL cannot give one.
SDL_Surface* sdlWindowSurface();
// The size the window really has on the display (the X server's answer on X11), read again after
// sdlForgetDrawableSize, which every size event, expose, Alt+Enter, move and restyle calls. A window
// manager may refuse or delay the size asked for, and SDL's window surface then has the size SDL
// asked for: pictures go inside both.
void sdlDrawableSize(int32_t* width, int32_t* height);
void sdlForgetDrawableSize();
// Where the full-screen picture goes in an area: scaled by a whole number with black borders when
// the area holds it at least twice in both directions, else as large as fits with its proportions
// kept; centred. (In a window the picture is stretched over the whole client area instead.)
SDL_Rect sdlPlacePicture(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth, int32_t areaHeight);
// The part of the window surface that the window really shows: its drawable size, within the surface.
void sdlShownArea(const SDL_Surface* target, int32_t* width, int32_t* height);
// The desktop the window is on, in screen coordinates.
SDL_Rect sdlDesktopBounds();

// Cursor: relative motion moves the virtual cursor; the capture rule follows the cursor state.
void sdlMoveCursorBy(int32_t dx, int32_t dy);
void sdlPlaceCursorAt(int32_t x, int32_t y);
void sdlUpdateCapture();

// Full screen: shows the visible buffer of the flip chain, scaled to the desktop.
void sdlShowFullScreenBuffer(HostSurface* primary);
void sdlReleaseAllDirectObjects();
