// The Windows host: the cursor.
//
// The editor reads the cursor every frame and puts it back at a centre point. The host keeps where
// the cursor is: it is asked for only when a move could have come (win32CursorReadDue), and not set
// where it already is, as Windows posts a mouse move for every SetCursorPos, moved or not, whose
// answer would wake the editor and the window system every frame.
#include "platform/host_win32.h"

void hostGetCursorPos(int32_t* x, int32_t* y) {
    const uint32_t now = hostMilliseconds();
    if (win32CursorReadDue(now)) {
        POINT point{0, 0};
        win32Host.cursorKnown = ::GetCursorPos(&point) != 0;
        win32Host.cursor = point;
        win32Host.lastCursorRead = now;
    }
    *x = win32Host.cursor.x;
    *y = win32Host.cursor.y;
}

void hostSetCursorPos(int32_t x, int32_t y) {
    if (win32Host.cursorKnown && win32Host.cursor.x == x && win32Host.cursor.y == y) return;
    win32Host.cursorKnown = ::SetCursorPos(x, y) != 0;
    win32Host.cursor = POINT{x, y};
}

void hostClipCursor(const HostRect* rect) {
    win32Host.cursorKnown = false; // the clip may move the cursor
    if (!rect) {
        ::ClipCursor(nullptr);
        return;
    }
    RECT clip{rect->left, rect->top, rect->right, rect->bottom};
    ::ClipCursor(&clip);
}

void hostSetCursorVisible(bool arrow) {
    ::SetCursor(arrow ? win32Host.arrow : nullptr);
}
