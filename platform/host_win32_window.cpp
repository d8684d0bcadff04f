// The Windows host: the one window, its window procedure and the message box.
//
// The window procedure turns each message the editor answers into a host message and queues it;
// hostPeekMessage hands them out one at a time, pumping the thread's queue (PeekMessageA,
// TranslateMessage, DispatchMessageA) when none waits and the queue may hold something
// (win32PumpDue). The character a key types arrives as WM_CHAR right behind its key-down once
// TranslateMessage has run: it is taken along into the key-down, as the editor handles a key and its
// character in one pump.
#include "platform/host_win32.h"

#include <cstdio>

Win32Host win32Host;

namespace {

HostMessage messageOf(HostMessageKind kind) {
    HostMessage message{};
    message.kind = kind;
    return message;
}

int32_t scanCodeOf(LPARAM lParam) {
    return int32_t((lParam >> 16) & 0xFF);
}

// A key-down's character: the WM_CHAR that TranslateMessage posted right behind it, taken out of the
// thread's queue; 0 when the key types nothing. A key pressed with Alt types a WM_SYSCHAR, which the
// editor does not read.
int32_t takeCharacterOf(HWND window) {
    MSG next;
    if (!::PeekMessageA(&next, window, WM_CHAR, WM_CHAR, PM_NOREMOVE)) return 0;
    MSG first;
    // Only when nothing else came between: a WM_CHAR behind another key belongs to that key.
    if (::PeekMessageA(&first, window, 0, 0, PM_NOREMOVE) && first.message != WM_CHAR) return 0;
    ::PeekMessageA(&next, window, WM_CHAR, WM_CHAR, PM_REMOVE);
    return int32_t(next.wParam & 0xFF);
}

void pushKey(HostMessageKind kind, WPARAM wParam, LPARAM lParam, int32_t character) {
    HostMessage message = messageOf(kind);
    message.scanCode = scanCodeOf(lParam);
    message.virtualKey = int32_t(wParam & 0xFF);
    message.character = character;
    win32Push(message);
}

void pushButton(HostMessageKind kind, int32_t button) {
    HostMessage message = messageOf(kind);
    message.button = button;
    win32Push(message);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT sessionResult = 0;
    if (win32SessionMessage(message, wParam, &sessionResult)) return sessionResult;
    switch (message) {
    case WM_PAINT:
        win32Push(messageOf(HostMessageKind::paint));
        break; // the default procedure validates the area
    case WM_CLOSE:
        win32Push(messageOf(HostMessageKind::close));
        return 0;
    case WM_ACTIVATEAPP: {
        HostMessage activate = messageOf(HostMessageKind::activate);
        activate.active = wParam ? 1 : 0;
        win32Push(activate);
        return 0;
    }
    case WM_SETCURSOR:
        win32Push(messageOf(HostMessageKind::setCursor));
        return TRUE;
    case WM_DISPLAYCHANGE:
        win32Push(messageOf(HostMessageKind::displayChange));
        return 0;
    case WM_KEYDOWN:
        pushKey(HostMessageKind::keyDown, wParam, lParam, takeCharacterOf(window));
        return 0;
    case WM_SYSKEYDOWN:
        pushKey(HostMessageKind::sysKeyDown, wParam, lParam, 0);
        return 0;
    case WM_KEYUP:
        pushKey(HostMessageKind::keyUp, wParam, lParam, 0);
        return 0;
    case WM_SYSKEYUP:
        pushKey(HostMessageKind::sysKeyUp, wParam, lParam, 0);
        return 0;
    case WM_CHAR: {
        HostMessage typed = messageOf(HostMessageKind::character);
        typed.character = int32_t(wParam & 0xFF);
        win32Push(typed);
        return 0;
    }
    case WM_SYSCHAR:
        return 0; // Alt with a key: no menu to open, and no beep for a missing one
    case WM_LBUTTONDOWN:
        pushButton(HostMessageKind::buttonDown, 1);
        break;
    case WM_RBUTTONDOWN:
        pushButton(HostMessageKind::buttonDown, 2);
        break;
    case WM_MBUTTONDOWN:
        pushButton(HostMessageKind::buttonDown, 4);
        break;
    case WM_LBUTTONUP:
        pushButton(HostMessageKind::buttonUp, 1);
        break;
    case WM_RBUTTONUP:
        pushButton(HostMessageKind::buttonUp, 2);
        break;
    case WM_MBUTTONUP:
        pushButton(HostMessageKind::buttonUp, 4);
        break;
    case WM_NCLBUTTONUP:
        pushButton(HostMessageKind::nonClientButtonUp, 1);
        break;
    case WM_NCRBUTTONUP:
        pushButton(HostMessageKind::nonClientButtonUp, 2);
        break;
    case WM_NCMBUTTONUP:
        pushButton(HostMessageKind::nonClientButtonUp, 4);
        break;
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

DWORD styleOf(HostWindowStyle style) {
    return style == HostWindowStyle::captioned ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
                                               : WS_POPUP;
}

} // namespace

void win32Push(const HostMessage& message) {
    if (win32Host.queueCount == win32QueueCapacity) return;
    int32_t slot = (win32Host.queueHead + win32Host.queueCount) % win32QueueCapacity;
    win32Host.queue[slot] = message;
    win32Host.queueCount++;
}

bool win32Take(HostMessage* message) {
    if (win32Host.queueCount == 0) return false;
    *message = win32Host.queue[win32Host.queueHead];
    win32Host.queueHead = (win32Host.queueHead + 1) % win32QueueCapacity;
    win32Host.queueCount--;
    return true;
}

bool hostCreateWindow(const char* name) {
    if (win32Host.window) return true;
    win32Host.instance = ::GetModuleHandleA(nullptr);
    win32Host.arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    if (!win32Host.classRegistered) {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = win32Host.instance;
        windowClass.hCursor = win32Host.arrow;
        windowClass.lpszClassName = name;
        win32Host.classRegistered = ::RegisterClassExA(&windowClass) != 0;
    }
    win32Host.window = ::CreateWindowExA(0, name, name, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr,
                                         nullptr, win32Host.instance, nullptr);
    if (!win32Host.window) {
        std::fprintf(stderr, "%s: cannot open a window (error %lu)\n", name, ::GetLastError());
        return false;
    }
    // A new window's first messages (activation, painting, the mouse over it) may trail; read freely.
    win32Host.lastEvent = hostMilliseconds();
    return true;
}

void hostDestroyWindow() {
    if (!win32Host.window) return;
    win32ReleaseDirectObjects();
    ::DestroyWindow(win32Host.window);
    win32Host.window = nullptr;
    win32Host.queueHead = win32Host.queueCount = 0;
}

void hostShowWindow(bool show) {
    if (win32Host.window) ::ShowWindow(win32Host.window, show ? SW_SHOW : SW_HIDE);
}

void hostSetWindowTitle(const char* title) {
    if (win32Host.window) ::SetWindowTextA(win32Host.window, title);
}

bool hostGetWindowPlacement(int32_t* left, int32_t* top) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!win32Host.window || !::GetWindowPlacement(win32Host.window, &placement)) return false;
    *left = placement.rcNormalPosition.left;
    *top = placement.rcNormalPosition.top;
    return true;
}

void hostSetWindowStyle(HostWindowStyle style) {
    if (!win32Host.window) return;
    LONG visible = (::GetWindowLongA(win32Host.window, GWL_STYLE) & WS_VISIBLE);
    ::SetWindowLongA(win32Host.window, GWL_STYLE, LONG(styleOf(style)) | visible);
}

void hostAdjustWindowRect(HostWindowStyle style, int32_t clientWidth, int32_t clientHeight,
                          int32_t* outerWidth, int32_t* outerHeight) {
    RECT rect{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRect(&rect, styleOf(style), FALSE);
    *outerWidth = rect.right - rect.left;
    *outerHeight = rect.bottom - rect.top;
}

void hostSetWindowPos(int32_t x, int32_t y, int32_t width, int32_t height) {
    // SWP_FRAMECHANGED: a style set just before takes effect with the new size.
    if (win32Host.window) ::SetWindowPos(win32Host.window, HWND_TOP, x, y, width, height, SWP_FRAMECHANGED);
}

void hostClientToScreen(int32_t* x, int32_t* y) {
    POINT point{*x, *y};
    if (win32Host.window) ::ClientToScreen(win32Host.window, &point);
    *x = point.x;
    *y = point.y;
}

void hostGetClientRect(HostRect* rect) {
    RECT client{0, 0, 0, 0};
    if (win32Host.window) ::GetClientRect(win32Host.window, &client);
    *rect = HostRect{client.left, client.top, client.right, client.bottom};
}

namespace {

constexpr uint32_t eventQuietMilliseconds = 1000; // read freely this long after a message
constexpr uint32_t longestReadGap = 100;          // and at least this often

bool readDue(uint32_t now, uint32_t lastRead) {
    return now - win32Host.lastEvent < eventQuietMilliseconds || now - lastRead >= longestReadGap;
}

} // namespace

bool win32PumpDue(uint32_t now) {
    return win32Host.inputWaiting || readDue(now, win32Host.lastPump);
}

bool win32CursorReadDue(uint32_t now) {
    return !win32Host.cursorKnown || win32Host.inputWaiting || readDue(now, win32Host.lastCursorRead);
}

bool hostPeekMessage(HostMessage* message) {
    if (win32Take(message)) return true;
    const uint32_t now = hostMilliseconds();
    if (!win32PumpDue(now)) return false;
    win32Host.lastPump = now;
    win32Host.inputWaiting = false;
    MSG next;
    if (::PeekMessageA(&next, nullptr, 0, 0, PM_REMOVE)) {
        win32Host.lastEvent = now;
        ::TranslateMessage(&next);
        ::DispatchMessageA(&next);
    }
    return win32Take(message);
}

bool hostMessageBox(const char* title, const char* text) {
    return ::MessageBoxA(win32Host.window, text, title, MB_OK) != 0;
}
