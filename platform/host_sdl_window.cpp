// The SDL host: the one window, its messages and the message box.
//
// SDL events become the window messages the editor's window procedure expects, one message per
// peek. One event can make several messages (a whole text event), so they wait in a small queue
// here; a key press takes the text it typed along into its key-down message. Mouse motion makes no
// message: like the system cursor it only moves the cursor position, which the editor reads when it
// polls.
#include "platform/host_sdl.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

SdlHost sdlHost;

namespace {

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != 0;
}

// SDL falls back to an invisible driver when no display server is reachable; the editor must not
// run unseen, so only an explicit SDL_VIDEODRIVER may choose a driver without a display.
bool displayRequested() {
    return environmentSet("SDL_VIDEODRIVER");
}
bool displayPresent() {
    return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY");
}

bool invisibleDriver(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

void push(const HostMessage& message) {
    if (sdlHost.queueCount == sdlQueueCapacity) return;
    int32_t slot = (sdlHost.queueHead + sdlHost.queueCount) % sdlQueueCapacity;
    sdlHost.queue[slot] = message;
    sdlHost.queueCount++;
}

void pushKind(HostMessageKind kind) {
    HostMessage message{};
    message.kind = kind;
    push(message);
}

// The cursor shape is chosen again whenever the pointer moves over the window, as WM_SETCURSOR
// does; one pending request is enough.
void pushSetCursor() {
    if (sdlHost.setCursorQueued) return;
    sdlHost.setCursorQueued = true;
    pushKind(HostMessageKind::setCursor);
}

void pushCharacter(int32_t character) {
    HostMessage message{};
    message.kind = HostMessageKind::character;
    message.character = character;
    push(message);
}

// Keys pressed with Alt, or with Ctrl alone, type no text: Ctrl types only the control characters of
// the key press itself. Ctrl and the right Alt together are how a keyboard types its third-level
// characters.
bool typesText(uint16_t modifiers) {
    if ((modifiers & KMOD_LALT) != 0) return false;
    return (modifiers & KMOD_CTRL) == 0 || (modifiers & KMOD_ALT) != 0;
}

// Typed text arrives as UTF-8; the editor's characters are single bytes, so each code point in the
// Latin-1 range becomes one character and the rest are dropped. Gives how many were stored.
int32_t latinOneCharacters(const char* text, int32_t* characters, int32_t capacity) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int32_t count = 0;
    size_t i = 0;
    while (bytes[i] != 0) {
        uint32_t lead = bytes[i];
        int32_t length = lead < 0x80         ? 1
                         : (lead >> 5) == 6  ? 2
                         : (lead >> 4) == 14 ? 3
                         : (lead >> 3) == 30 ? 4
                                             : 1;
        uint32_t codePoint = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
        int32_t taken = 1;
        while (taken < length && (bytes[i + size_t(taken)] & 0xC0) == 0x80) {
            codePoint = (codePoint << 6) | (bytes[i + size_t(taken)] & 0x3Fu);
            taken++;
        }
        if (taken == length && codePoint >= 32 && codePoint <= 255 && codePoint != 127 && count < capacity)
            characters[count++] = static_cast<int32_t>(codePoint);
        i += static_cast<size_t>(taken);
    }
    return count;
}

// SDL hands a key press and the text it typed over as two events, one right after the other in its
// queue. Taken one event per message, the text reached the editor a pump later than its key, and
// so often a frame later: after the pass that took the key (N, which starts a closet name) had
// dropped the frame's untaken characters, and in time for the next pass to type it. The text is
// therefore taken together with its key: the key-down message carries its first character, and any
// further ones follow it in the queue.
int32_t takeTextOfKey(uint16_t modifiers, int32_t* characters, int32_t capacity) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return 0;
    if (next.type != SDL_TEXTINPUT) return 0;
    if (SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) != 1) return 0;
    return typesText(modifiers) ? latinOneCharacters(next.text.text, characters, capacity) : 0;
}

void translateKey(const SDL_KeyboardEvent& key) {
    int32_t scanCode = sdlScanCodeFor(key.keysym.scancode);
    if (scanCode == 0) return;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    // A system key is one pressed with Alt and without Ctrl: Ctrl+Alt is how a keyboard types its
    // third-level characters, so Ctrl+Alt+Enter is an ordinary key and does not switch full screen.
    bool systemKey = alt && (key.keysym.mod & KMOD_CTRL) == 0;
    HostMessage message{};
    message.scanCode = scanCode;
    if (key.type == SDL_KEYDOWN) {
        message.kind = systemKey ? HostMessageKind::sysKeyDown : HostMessageKind::keyDown;
        if (systemKey && scanCode == 28) message.virtualKey = 13;
        message.character = sdlKeyCharacterFor(key.keysym.scancode, key.keysym.sym, key.keysym.mod);
        int32_t text[SDL_TEXTINPUTEVENT_TEXT_SIZE];
        int32_t count =
            message.character != 0 ? 0 : takeTextOfKey(key.keysym.mod, text, SDL_TEXTINPUTEVENT_TEXT_SIZE);
        if (count > 0) message.character = text[0];
        push(message);
        for (int32_t i = 1; i < count; i++) pushCharacter(text[i]);
    } else {
        message.kind = systemKey ? HostMessageKind::sysKeyUp : HostMessageKind::keyUp;
        push(message);
    }
}

// Text that came without a key of its own: from an input method, or a key the editor has no code for.
void translateText(const char* text) {
    if (!typesText(SDL_GetModState())) return;
    int32_t characters[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    int32_t count = latinOneCharacters(text, characters, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    for (int32_t i = 0; i < count; i++) pushCharacter(characters[i]);
}

int32_t buttonBit(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

void translateWindowEvent(const SDL_WindowEvent& event) {
    HostMessage message{};
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        message.kind = HostMessageKind::activate;
        message.active = event.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0;
        push(message);
        pushSetCursor();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        sdlForgetDrawableSize();
        sdlHost.direct.bordersShown = false; // full screen: the borders beside the picture again
        pushKind(HostMessageKind::paint);
        break;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        sdlForgetDrawableSize();
        break;
    case SDL_WINDOWEVENT_ENTER:
        pushSetCursor();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        pushKind(HostMessageKind::close);
        break;
    default:
        break;
    }
}

} // namespace

void sdlTranslateEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        translateText(event.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HostMessage message{};
        message.button = buttonBit(event.button.button);
        if (message.button == 0) break;
        message.kind =
            event.type == SDL_MOUSEBUTTONDOWN ? HostMessageKind::buttonDown : HostMessageKind::buttonUp;
        push(message);
        break;
    }
    case SDL_MOUSEMOTION:
        if (sdlHost.cursor.relative) {
            sdlMoveCursorBy(event.motion.xrel, event.motion.yrel);
        } else {
            int32_t left = 0, top = 0;
            if (sdlHost.window) SDL_GetWindowPosition(sdlHost.window, &left, &top);
            sdlPlaceCursorAt(left + event.motion.x, top + event.motion.y);
            pushSetCursor();
        }
        break;
    case SDL_WINDOWEVENT:
        translateWindowEvent(event.window);
        break;
    case SDL_DISPLAYEVENT:
        pushKind(HostMessageKind::displayChange);
        break;
    default:
        break;
    }
}

bool sdlTranslateQueuedEvent() {
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return false;
    sdlTranslateEvent(event);
    return true;
}

bool sdlTakeMessage(HostMessage* message) {
    if (sdlHost.queueCount == 0) return false;
    *message = sdlHost.queue[sdlHost.queueHead];
    sdlHost.queueHead = (sdlHost.queueHead + 1) % sdlQueueCapacity;
    sdlHost.queueCount--;
    if (message->kind == HostMessageKind::setCursor) sdlHost.setCursorQueued = false;
    return true;
}

void sdlResetHost() {
    sdlReleaseAllDirectObjects();
    sdlResetBlitState();
    sdlHost = SdlHost{};
    sdlHost.cursor.arrowShown = true;
}

SDL_Surface* sdlWindowSurface() {
    return sdlHost.window ? SDL_GetWindowSurface(sdlHost.window) : nullptr;
}

SDL_Rect sdlDesktopBounds() {
    SDL_Rect bounds{0, 0, 640, 480};
    int32_t index = sdlHost.window ? SDL_GetWindowDisplayIndex(sdlHost.window) : 0;
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) SDL_GetDisplayBounds(0, &bounds);
    return bounds;
}

bool hostCreateWindow(const char* name) {
    if (sdlHost.window) return true;
    if (!displayRequested() && !displayPresent()) {
        std::fprintf(stderr,
                     "%s: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                     name);
        return false;
    }
    // The window surface must be the system's own framebuffer, not a texture drawn through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Ctrl+C and kill reach the editor's own handlers instead of becoming a close request that the
    // editor ignores.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL prefers an X visual with a colour map of its own, for gamma ramps the editor never uses;
    // the plain true-colour visual shows the pixels as they are, also to screenshots.
    SDL_setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", name, SDL_GetError());
        return false;
    }
    sdlHost.videoStarted = true;
    if (!displayRequested() && invisibleDriver(SDL_GetCurrentVideoDriver())) {
        std::fprintf(stderr, "%s: cannot open a window: no display server could be reached\n", name);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlHost.videoStarted = false;
        return false;
    }
    sdlRegisterBorderHints();
    // Hidden and borderless until the display set-up styles, sizes and shows it; created at the
    // size of the doubled picture so that the first window lands in the middle of the desktop.
    sdlHost.window = SDL_CreateWindow(name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 400,
                                      SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!sdlHost.window) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", name, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlHost.videoStarted = false;
        return false;
    }
    SDL_Rect desktop = sdlDesktopBounds();
    sdlHost.cursor = SdlCursorState{};
    sdlHost.cursor.x = desktop.x + desktop.w / 2;
    sdlHost.cursor.y = desktop.y + desktop.h / 2;
    sdlHost.cursor.arrowShown = true;
    sdlHost.queueHead = sdlHost.queueCount = 0;
    sdlHost.setCursorQueued = false;
    sdlForgetDrawableSize();
    sdlWatchConnection();
    sdlCatchConnectionLoss();
    return true;
}

void hostDestroyWindow() {
    if (!sdlHost.window) return;
    sdlReleaseAllDirectObjects();
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_DestroyWindow(sdlHost.window);
    sdlHost.window = nullptr;
    sdlForgetDrawableSize();
    sdlForgetConnection();
    sdlHost.cursor.relative = false;
    if (sdlHost.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlHost.videoStarted = false;
}

void hostShowWindow(bool show) {
    if (!sdlHost.window) return;
    sdlForgetDrawableSize();
    if (show) {
        SDL_ShowWindow(sdlHost.window);
        SDL_RaiseWindow(sdlHost.window); // the top of the z-order, as the set-up places it
    } else {
        SDL_HideWindow(sdlHost.window);
    }
}

void hostSetWindowTitle(const char* title) {
    if (sdlHost.window) SDL_SetWindowTitle(sdlHost.window, title);
}

// Positions are those of the outer frame, as the window manager places it: the client area lies
// inside by the frame's left and top borders (0 without a frame). SDL moves the client area and takes
// off the borders it knows, so adding them back moves the frame itself to where it was read, and
// going full screen and back puts the window at its old place.
static void frameBorders(int32_t* left, int32_t* top) {
    int32_t bottom = 0, right = 0;
    *left = *top = 0;
    if (SDL_GetWindowBordersSize(sdlHost.window, top, left, &bottom, &right) != 0) *left = *top = 0;
}

bool hostGetWindowPlacement(int32_t* left, int32_t* top) {
    if (!sdlHost.window) return false;
    int32_t borderLeft, borderTop;
    frameBorders(&borderLeft, &borderTop);
    SDL_GetWindowPosition(sdlHost.window, left, top);
    *left -= borderLeft;
    *top -= borderTop;
    return true;
}

void hostSetWindowStyle(HostWindowStyle style) {
    if (!sdlHost.window) return;
    sdlForgetDrawableSize();
    bool captioned = style == HostWindowStyle::captioned;
    SDL_SetWindowBordered(sdlHost.window, captioned ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(sdlHost.window, captioned ? SDL_TRUE : SDL_FALSE);
}

// SDL sizes the client area and the window manager draws the frame around it, so the outer size the
// editor asks for is the client size itself.
void hostAdjustWindowRect(HostWindowStyle, int32_t clientWidth, int32_t clientHeight, int32_t* outerWidth,
                          int32_t* outerHeight) {
    *outerWidth = clientWidth;
    *outerHeight = clientHeight;
}

void hostSetWindowPos(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!sdlHost.window) return;
    int32_t borderLeft, borderTop;
    frameBorders(&borderLeft, &borderTop);
    SDL_SetWindowPosition(sdlHost.window, x + borderLeft, y + borderTop);
    SDL_SetWindowSize(sdlHost.window, width > 0 ? width : 1, height > 0 ? height : 1);
    sdlForgetDrawableSize();
}

void hostClientToScreen(int32_t* x, int32_t* y) {
    if (!sdlHost.window) return;
    int32_t left = 0, top = 0;
    SDL_GetWindowPosition(sdlHost.window, &left, &top);
    *x += left;
    *y += top;
}

// The client area as the display server has it, not the size last asked for.
void hostGetClientRect(HostRect* rect) {
    int32_t width = 0, height = 0;
    sdlDrawableSize(&width, &height);
    *rect = HostRect{0, 0, width, height};
}

bool hostPeekMessage(HostMessage* message) {
    if (!sdlHost.window) return false;
    // At most one trip to the display server per peek; the events it brought are then taken without
    // more. SDL's own queue is read in every case: events its calls made need no pump.
    uint32_t now = hostMilliseconds();
    bool pumped = false, eventTaken = false;
    if (sdlHost.queueCount == 0 && sdlPumpDue(now)) {
        SDL_PumpEvents();
        pumped = true;
    }
    while (sdlHost.queueCount == 0 && sdlTranslateQueuedEvent()) eventTaken = true;
    sdlNotePump(now, pumped, eventTaken);
    return sdlTakeMessage(message);
}

// Without a display server nothing can show a box. SDL's own reason for a failed box (no fonts, no
// helper) goes to standard error beside the editor's report of it.
bool hostMessageBox(const char* title, const char* text) {
    if (!displayPresent()) return false;
    bool relative = sdlHost.cursor.relative;
    if (relative) SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_ShowCursor(SDL_ENABLE);
    bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, sdlHost.window) == 0;
    if (!shown) std::fprintf(stderr, "%s: message box: %s\n", title, SDL_GetError());
    if (relative) SDL_SetRelativeMouseMode(SDL_TRUE);
    SDL_ShowCursor(sdlHost.cursor.arrowShown ? SDL_ENABLE : SDL_DISABLE);
    return shown;
}
