#pragma once
// The Windows host's own state, shared by its files (host_win32_*.cpp) and by nothing else: the rest
// of the editor sees only the seam in platform/host.h. Each seam function is the Win32, GDI or
// DirectDraw call it stands for.
#include "platform/host.h"

#include "platform/windows_api.h"

#include <cstdint>

constexpr int32_t win32QueueCapacity = 64; // messages the window procedure received, not yet peeked

struct Win32Host {
    HWND window;
    HINSTANCE instance;
    HCURSOR arrow;
    bool classRegistered;
    // What the window procedure received (it runs inside PeekMessage and inside the calls that
    // provoke messages, such as SetWindowPos), in order, for hostPeekMessage to hand out one at a time.
    HostMessage queue[win32QueueCapacity];
    int32_t queueHead, queueCount;
    // When the thread's queue is read (PeekMessage) and the cursor asked for (GetCursorPos): under Wine
    // each is a round trip to the Wine server, and the cursor read one to the X server too. The idle
    // editor asked for both every frame and found nothing new; now only when something could be new.
    bool inputWaiting;  // the last sleep saw input in the thread's queue
    uint32_t lastEvent; // when the queue last gave a message
    uint32_t lastPump, lastCursorRead;
    bool cursorKnown;
    POINT cursor; // where the cursor is, as last read or set
    void (*quitHandler)(int signal);
    void (*displayLossHandler)(const char* reason);
};

extern Win32Host win32Host;

void win32Push(const HostMessage& message);
bool win32Take(HostMessage* message);

// True when the thread's queue should be read now: input waits in it, a message came within the last
// second (more may follow it, and the window's own calls bring messages back), or a tenth of a second
// has passed since the last read or the last sleep that watched the queue and saw nothing, so that
// frames too busy to sleep still read it that often.
bool win32PumpDue(uint32_t now);

// True when the cursor should be asked for now: under the same rule, as every move of the cursor over
// the window or inside its clip rectangle brings a message.
bool win32CursorReadDue(uint32_t now);

// The window procedure's part for the session's end (WM_QUERYENDSESSION, WM_ENDSESSION); true when
// the message was one of them, with its result.
bool win32SessionMessage(UINT message, WPARAM wParam, LRESULT* result);

// Diagnostics: standard error goes to the console the editor was started from, or else to
// qarn-editor.log in the working folder. Runs once, before main.
void win32RouteDiagnostics();

// The direct path's objects, all released (the window goes away).
void win32ReleaseDirectObjects();
