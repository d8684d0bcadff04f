// The simulated host's window, messages, cursor, clock and message boxes.
#include "platform/host_sim.h"

#include "platform/host_sim_display.h"

#include <algorithm>
#include <deque>

namespace {

// One scripted entry, kept in the script until its time comes. A motion entry uses only dx and dy.
// A keyboard entry has its message retyped from the held modifiers at delivery. Any other entry
// delivers its message exactly as queued.
struct TimedEvent {
    uint32_t at;
    uint64_t order;
    bool motion;   // a relative mouse move instead of a message
    bool keyboard; // a key pressed or let go: what it types is worked out as it arrives
    int32_t dx, dy;
    HostMessage message;
};

// Window frame of the captioned style: borders of 4 and a caption of 20 above the client area.
constexpr int32_t frameSide = 4;
// The caption of 20 plus the top border of 4; the bottom border adds frameSide again.
constexpr int32_t frameTop = 24;

// All simulated state lives in this one global. initialise sets every field, so simReset gives
// each test the same start.
struct SimHost {
    uint32_t clock;
    std::vector<uint32_t> sleeps;
    uint64_t nextOrder;
    std::vector<TimedEvent> script;   // kept sorted by (at, order)
    std::deque<HostMessage> fromHost; // what the host itself sends, delivered first
    // 0 means no quit is scheduled. Once the clock reaches it, hostPeekMessage keeps producing the
    // quit key-down and never clears it.
    uint32_t quitAt;
    uint32_t signalAt;
    // 0 means no signal is pending; signalAt is when it arrives.
    int signal;
    // 0 means the display is never lost.
    uint32_t displayLostAt;
    void (*signalHandler)(int);
    void (*displayLossHandler)(const char*);
    // Set when a signal arrives while no handler is installed: the process would have ended there.
    bool signalEnded;
    bool shiftHeld, controlHeld, altHeld; // from the key messages delivered so far
    bool failCreate;
    bool failMessageBox;
    // Follows every activate message delivered, so hostShowWindow activates again after a scripted
    // deactivation.
    bool appActive;
    SimWindow window;
    int32_t cursorX, cursorY;
    bool clipped;
    HostRect clip;
    bool arrow;
    std::vector<SimMessageBox> boxes;
    std::vector<std::string> titles;
};

SimHost simHost;

// Run once when the program loads, through startUp, and again by simReset.
void initialise() {
    simHost.clock = 0;
    simHost.sleeps.clear();
    simHost.nextOrder = 0;
    simHost.script.clear();
    simHost.fromHost.clear();
    simHost.quitAt = 0;
    simHost.signalAt = 0;
    simHost.signal = 0;
    simHost.displayLostAt = 0;
    simHost.signalHandler = nullptr;
    simHost.displayLossHandler = nullptr;
    simHost.signalEnded = false;
    simHost.shiftHeld = simHost.controlHeld = simHost.altHeld = false;
    simHost.failCreate = false;
    simHost.failMessageBox = false;
    simHost.appActive = false;
    simHost.window = SimWindow{false, false, HostWindowStyle::popup, 0, 0, 0, 0, "", "", 0, 0};
    simHost.cursorX = 960;
    simHost.cursorY = 540;
    simHost.clipped = false;
    simHost.clip = {0, 0, 0, 0};
    simHost.arrow = true;
    simHost.boxes.clear();
    simHost.titles.clear();
}

// Example: clip {10, 20, 110, 220} moves a cursor at x 200 to 109. For an empty clip with right <=
// left, the max keeps the upper bound at least the lower one, as std::clamp requires, and pins the
// cursor to left.
void clampCursor() {
    if (!simHost.clipped) return;
    // A clip rectangle keeps the cursor inside, right and bottom exclusive.
    simHost.cursorX =
        std::clamp(simHost.cursorX, simHost.clip.left, std::max(simHost.clip.left, simHost.clip.right - 1));
    simHost.cursorY =
        std::clamp(simHost.cursorY, simHost.clip.top, std::max(simHost.clip.top, simHost.clip.bottom - 1));
}

// The at and order of the argument are overwritten. order only grows, so upper_bound puts a new
// entry after all entries with the same time. Two events queued for 5 ms, A then B, therefore
// arrive as A, B.
void insert(uint32_t at, const TimedEvent& event) {
    TimedEvent e = event;
    e.at = at;
    e.order = simHost.nextOrder++;
    auto position = std::upper_bound(simHost.script.begin(), simHost.script.end(), e,
                                     [](const TimedEvent& a, const TimedEvent& b) {
                                         return a.at != b.at ? a.at < b.at : a.order < b.order;
                                     });
    simHost.script.insert(position, e);
}

// Only motions at the front are applied. A motion queued behind a due message waits until that
// message has been taken, so the cursor moves where the script says relative to clicks.
void applyDueMotions() {
    // Motions take effect in script order with the messages around them.
    while (!simHost.script.empty() && simHost.script.front().at <= simHost.clock &&
           simHost.script.front().motion) {
        simHost.cursorX += simHost.script.front().dx;
        simHost.cursorY += simHost.script.front().dy;
        clampCursor();
        simHost.script.erase(simHost.script.begin());
    }
}

// What arrives from outside the process between two calls: a quit signal, a lost display.
void deliverDueEnds() {
    // The signal is cleared before the handler runs, so it is delivered once even if the handler
    // peeks again.
    if (simHost.signal && simHost.clock >= simHost.signalAt) {
        int signal = simHost.signal;
        simHost.signal = 0;
        if (simHost.signalHandler)
            simHost.signalHandler(signal);
        else
            simHost.signalEnded = true;
    }
    // Without a handler, the loss stays pending and arrives at the first peek after a handler is
    // installed.
    if (simHost.displayLostAt && simHost.clock >= simHost.displayLostAt && simHost.displayLossHandler) {
        simHost.displayLostAt = 0;
        simHost.displayLossHandler("the simulated display went away");
    }
}

HostMessage keyMessage(HostMessageKind kind, int32_t scanCode) {
    HostMessage m = {};
    m.kind = kind;
    m.scanCode = scanCode;
    return m;
}

// Marked keyboard so that hostPeekMessage works out its kind, virtual key and character from the
// modifiers held when it is delivered, not when it was queued.
TimedEvent keyboardEvent(bool down, int32_t scanCode) {
    TimedEvent e = {};
    e.keyboard = true;
    e.message = keyMessage(down ? HostMessageKind::keyDown : HostMessageKind::keyUp, scanCode);
    return e;
}

constexpr int32_t keyEnter = 28;
constexpr int32_t keyCtrl = 29;
constexpr int32_t keyLeftShift = 42;
constexpr int32_t keyRightShift = 54;
constexpr int32_t keyAlt = 56;

// The modifiers follow every key message delivered, scripted or queued as it is.
void noteModifiers(const HostMessage& m) {
    // Messages other than key down or up change nothing. Example: the key-down of scan code 42
    // sets shiftHeld, and its key-up clears it.
    bool down = m.kind == HostMessageKind::keyDown || m.kind == HostMessageKind::sysKeyDown;
    bool up = m.kind == HostMessageKind::keyUp || m.kind == HostMessageKind::sysKeyUp;
    if (!down && !up) return;
    if (m.scanCode == keyLeftShift || m.scanCode == keyRightShift) simHost.shiftHeld = down;
    if (m.scanCode == keyCtrl) simHost.controlHeld = down;
    if (m.scanCode == keyAlt) simHost.altHeld = down;
}

// A scripted key as the SDL host delivers it: with Alt and without Ctrl a system key, and a key-down
// carrying the character it types.
void typeWithModifiers(HostMessage* m) {
    // noteModifiers has already run for this message. So the Alt key-down itself becomes
    // sysKeyDown (altHeld is now true), while the Alt key-up is a plain keyUp (altHeld is false
    // again). With Alt held and Ctrl not, Enter's key-down is sysKeyDown with virtual key 13.
    bool down = m->kind == HostMessageKind::keyDown;
    bool system = simHost.altHeld && !simHost.controlHeld;
    if (down) {
        m->kind = system ? HostMessageKind::sysKeyDown : HostMessageKind::keyDown;
        m->virtualKey = system && m->scanCode == keyEnter ? 13 : 0;
        m->character = simKeyCharacter(m->scanCode, simHost.shiftHeld, simHost.controlHeld, simHost.altHeld);
    } else {
        m->kind = system ? HostMessageKind::sysKeyUp : HostMessageKind::keyUp;
    }
}

struct StartUp {
    StartUp() { initialise(); }
} startUp;

} // namespace

// Clears the display state too, which initialise leaves alone.
void simReset() {
    initialise();
    simResetDisplay();
}

uint32_t simNow() {
    return simHost.clock;
}
void simSetClock(uint32_t milliseconds) {
    simHost.clock = milliseconds;
}
const std::vector<uint32_t>& simSleeps() {
    return simHost.sleeps;
}

// Bypasses the modifier typing: the message arrives exactly as given, though a key message in it
// still updates the held modifiers.
void simQueueMessage(uint32_t atMs, const HostMessage& message) {
    TimedEvent e = {};
    e.message = message;
    insert(atMs, e);
}

void simKeyDown(uint32_t atMs, int32_t scanCode) {
    insert(atMs, keyboardEvent(true, scanCode));
}

// Queued as given, so it stays a system key whatever modifiers are held.
void simSysKeyDown(uint32_t atMs, int32_t scanCode, int32_t virtualKey) {
    HostMessage m = keyMessage(HostMessageKind::sysKeyDown, scanCode);
    m.virtualKey = virtualKey;
    simQueueMessage(atMs, m);
}

void simKeyUp(uint32_t atMs, int32_t scanCode) {
    insert(atMs, keyboardEvent(false, scanCode));
}

void simChar(uint32_t atMs, uint8_t character) {
    HostMessage m = {};
    m.kind = HostMessageKind::character;
    m.character = character;
    simQueueMessage(atMs, m);
}

void simButtonDown(uint32_t atMs, int32_t button) {
    HostMessage m = {};
    m.kind = HostMessageKind::buttonDown;
    m.button = button;
    simQueueMessage(atMs, m);
}

void simButtonUp(uint32_t atMs, int32_t button) {
    HostMessage m = {};
    m.kind = HostMessageKind::buttonUp;
    m.button = button;
    simQueueMessage(atMs, m);
}

void simActivate(uint32_t atMs, bool active) {
    HostMessage m = {};
    m.kind = HostMessageKind::activate;
    m.active = active ? 1 : 0;
    simQueueMessage(atMs, m);
}

// Only moves the cursor, in script order, and produces no message; clipping applies as it lands.
void simMouseMove(uint32_t atMs, int32_t dx, int32_t dy) {
    TimedEvent e = {};
    e.motion = true;
    e.dx = dx;
    e.dy = dy;
    insert(atMs, e);
}

// Motions still waiting in the script are counted too.
size_t simPendingMessages() {
    return simHost.script.size() + simHost.fromHost.size();
}
void simSetQuitAt(uint32_t atMs) {
    simHost.quitAt = atMs;
}

void simQuitSignalAt(uint32_t atMs, int signal) {
    simHost.signalAt = atMs;
    simHost.signal = signal;
}
bool simQuitSignalsCaught() {
    return simHost.signalHandler != nullptr;
}
bool simSignalEnded() {
    return simHost.signalEnded;
}
void simLoseDisplayAt(uint32_t atMs) {
    simHost.displayLostAt = atMs;
}

const SimWindow& simWindow() {
    return simHost.window;
}
void simFailWindowCreation(bool fail) {
    simHost.failCreate = fail;
}
void simFailMessageBox(bool fail) {
    simHost.failMessageBox = fail;
}
int32_t simCursorX() {
    return simHost.cursorX;
}
int32_t simCursorY() {
    return simHost.cursorY;
}

bool simCursorClipped(HostRect* rect) {
    if (simHost.clipped && rect) *rect = simHost.clip;
    return simHost.clipped;
}

bool simCursorArrowShown() {
    return simHost.arrow;
}
const std::vector<SimMessageBox>& simMessageBoxes() {
    return simHost.boxes;
}
const std::vector<std::string>& simWindowTitles() {
    return simHost.titles;
}

// ---- The seam ----

bool hostCreateWindow(const char* name) {
    // Each creation resets position, size, style and shown state, but the create and destroy
    // counts keep adding up. The size stays 0 until hostSetWindowPos.
    if (simHost.failCreate) return false;
    simHost.window.exists = true;
    simHost.window.shown = false;
    simHost.window.style = HostWindowStyle::popup;
    simHost.window.x = 100; // where the window system puts a window at its default position
    simHost.window.y = 100;
    simHost.window.width = 0;
    simHost.window.height = 0;
    simHost.window.name = name;
    simHost.window.title = name;
    simHost.window.createCount++;
    return true;
}

void hostDestroyWindow() {
    simHost.window.exists = false;
    simHost.window.shown = false;
    simHost.window.destroyCount++;
}

void hostShowWindow(bool show) {
    // The first showing makes the application the active one, as a window system does.
    if (show && !simHost.window.shown && !simHost.appActive) {
        HostMessage m = {};
        m.kind = HostMessageKind::activate;
        m.active = 1;
        simHost.fromHost.push_back(m);
        simHost.appActive = true;
    }
    simHost.window.shown = show;
}

bool hostGetWindowPlacement(int32_t* left, int32_t* top) {
    if (!simHost.window.exists) return false;
    *left = simHost.window.x;
    *top = simHost.window.y;
    return true;
}

// Titles set while no window exists are not recorded.
void hostSetWindowTitle(const char* title) {
    if (!simHost.window.exists) return;
    simHost.window.title = title;
    simHost.titles.push_back(title);
}

void hostSetWindowStyle(HostWindowStyle style) {
    simHost.window.style = style;
}

// Example: captioned client 640x400 gives an outer size of 648x428; the popup style adds nothing.
void hostAdjustWindowRect(HostWindowStyle style, int32_t clientWidth, int32_t clientHeight,
                          int32_t* outerWidth, int32_t* outerHeight) {
    bool framed = style == HostWindowStyle::captioned;
    *outerWidth = clientWidth + (framed ? 2 * frameSide : 0);
    *outerHeight = clientHeight + (framed ? frameTop + frameSide : 0);
}

void hostSetWindowPos(int32_t x, int32_t y, int32_t width, int32_t height) {
    simHost.window.x = x;
    simHost.window.y = y;
    simHost.window.width = width;
    simHost.window.height = height;
}

// Example: a captioned window at (100, 100) puts client (0, 0) at screen (104, 124).
void hostClientToScreen(int32_t* x, int32_t* y) {
    bool framed = simHost.window.style == HostWindowStyle::captioned;
    *x += simHost.window.x + (framed ? frameSide : 0);
    *y += simHost.window.y + (framed ? frameTop : 0);
}

// The reverse of hostAdjustWindowRect: a captioned 648x428 window gives 640x400. The max keeps a
// window still sized 0 at 0 rather than negative.
void hostGetClientRect(HostRect* rect) {
    bool framed = simHost.window.style == HostWindowStyle::captioned;
    rect->left = 0;
    rect->top = 0;
    rect->right = std::max(0, simHost.window.width - (framed ? 2 * frameSide : 0));
    rect->bottom = std::max(0, simHost.window.height - (framed ? frameTop + frameSide : 0));
}

// Order of precedence is: outside ends, then leading motions, then host messages, then the quit
// key, then the script. A due quit is never removed, so scripted messages due after it never
// arrive.
bool hostPeekMessage(HostMessage* message) {
    deliverDueEnds();
    applyDueMotions();
    if (!simHost.fromHost.empty()) {
        *message = simHost.fromHost.front();
        simHost.fromHost.pop_front();
    } else if (simHost.quitAt && simHost.clock >= simHost.quitAt) {
        *message = keyMessage(HostMessageKind::keyDown, 1);
        message->character = 27;
    } else if (!simHost.script.empty() && simHost.script.front().at <= simHost.clock) {
        bool keyboard = simHost.script.front().keyboard;
        *message = simHost.script.front().message;
        simHost.script.erase(simHost.script.begin());
        noteModifiers(*message);
        if (keyboard) typeWithModifiers(message);
    } else {
        return false;
    }
    // Tracks activations from the script as well as from hostShowWindow.
    if (message->kind == HostMessageKind::activate) simHost.appActive = message->active != 0;
    return true;
}

void hostCatchQuitSignals(void (*handler)(int signal)) {
    simHost.signalHandler = handler;
}

void hostCatchDisplayLoss(void (*handler)(const char* reason)) {
    simHost.displayLossHandler = handler;
}

bool hostMessageBox(const char* title, const char* text) {
    if (simHost.failMessageBox) return false;
    simHost.boxes.push_back({title, text});
    return true;
}

// Due motions are applied here too, so a poll sees moves whose time has come even without a peek.
void hostGetCursorPos(int32_t* x, int32_t* y) {
    applyDueMotions();
    *x = simHost.cursorX;
    *y = simHost.cursorY;
}

void hostSetCursorPos(int32_t x, int32_t y) {
    simHost.cursorX = x;
    simHost.cursorY = y;
    clampCursor();
}

// A null rect lifts the clip. The cursor is pulled inside the new clip at once, not on its next
// move.
void hostClipCursor(const HostRect* rect) {
    simHost.clipped = rect != nullptr;
    if (rect) simHost.clip = *rect;
    clampCursor();
}

void hostSetCursorVisible(bool arrow) {
    simHost.arrow = arrow;
}

uint32_t hostMilliseconds() {
    return simHost.clock;
}

// The requested length is recorded, 0 included, while the clock moves by at least 1.
void hostSleep(uint32_t milliseconds) {
    // Time always passes on a real machine, even for a zero-length sleep; without this a frame wait
    // that yields with 0 ms would never see the clock move.
    simHost.clock += milliseconds ? milliseconds : 1;
    simHost.sleeps.push_back(milliseconds);
}
