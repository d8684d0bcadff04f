// The Windows host: the cursor.
#include "platform/host_win32.h"

void hostGetCursorPos(int32_t* x, int32_t* y) {
    POINT point{0, 0};
    ::GetCursorPos(&point);
    *x = point.x;
    *y = point.y;
}

void hostSetCursorPos(int32_t x, int32_t y) {
    ::SetCursorPos(x, y);
}

void hostClipCursor(const HostRect* rect) {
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
