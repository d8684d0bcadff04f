// The simulated host's window, messages, cursor, clock and message boxes.
#include "platform/host_sim.h"

#include "platform/host_sim_display.h"

#include <algorithm>
#include <deque>

namespace {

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
constexpr int32_t frameTop = 24;

struct SimHost {
    uint32_t clock;
    std::vector<uint32_t> sleeps;
    uint64_t nextOrder;
    std::vector<TimedEvent> script;   // kept sorted by (at, order)
    std::deque<HostMessage> fromHost; // what the host itself sends, delivered first
    uint32_t quitAt;
    uint32_t signalAt;
    int signal;
    uint32_t displayLostAt;
    void (*signalHandler)(int);
    void (*displayLossHandler)(const char*);
    bool signalEnded;
    bool shiftHeld, controlHeld, altHeld; // from the key messages delivered so far
    bool failCreate;
    bool failMessageBox;
    bool appActive;
    SimWindow window;
    int32_t cursorX, cursorY;
    bool clipped;
    HostRect clip;
    bool arrow;
    std::vector<SimMessageBox> boxes;
    std::vector<std::string> titles;
};

SimHost sim;

void initialise() {
    sim.clock = 0;
    sim.sleeps.clear();
    sim.nextOrder = 0;
    sim.script.clear();
    sim.fromHost.clear();
    sim.quitAt = 0;
    sim.signalAt = 0;
    sim.signal = 0;
    sim.displayLostAt = 0;
    sim.signalHandler = nullptr;
    sim.displayLossHandler = nullptr;
    sim.signalEnded = false;
    sim.shiftHeld = sim.controlHeld = sim.altHeld = false;
    sim.failCreate = false;
    sim.failMessageBox = false;
    sim.appActive = false;
    sim.window = SimWindow{false, false, HostWindowStyle::popup, 0, 0, 0, 0, "", "", 0, 0};
    sim.cursorX = 960;
    sim.cursorY = 540;
    sim.clipped = false;
    sim.clip = {0, 0, 0, 0};
    sim.arrow = true;
    sim.boxes.clear();
    sim.titles.clear();
}

void clampCursor() {
    if (!sim.clipped) return;
    // A clip rectangle keeps the cursor inside, right and bottom exclusive.
    sim.cursorX = std::clamp(sim.cursorX, sim.clip.left, std::max(sim.clip.left, sim.clip.right - 1));
    sim.cursorY = std::clamp(sim.cursorY, sim.clip.top, std::max(sim.clip.top, sim.clip.bottom - 1));
}

void insert(uint32_t at, const TimedEvent& event) {
    TimedEvent e = event;
    e.at = at;
    e.order = sim.nextOrder++;
    auto position = std::upper_bound(sim.script.begin(), sim.script.end(), e,
                                     [](const TimedEvent& a, const TimedEvent& b) {
                                         return a.at != b.at ? a.at < b.at : a.order < b.order;
                                     });
    sim.script.insert(position, e);
}

void applyDueMotions() {
    // Motions take effect in script order with the messages around them.
    while (!sim.script.empty() && sim.script.front().at <= sim.clock && sim.script.front().motion) {
        sim.cursorX += sim.script.front().dx;
        sim.cursorY += sim.script.front().dy;
        clampCursor();
        sim.script.erase(sim.script.begin());
    }
}

// What arrives from outside the process between two calls: a quit signal, a lost display.
void deliverDueEnds() {
    if (sim.signal && sim.clock >= sim.signalAt) {
        int signal = sim.signal;
        sim.signal = 0;
        if (sim.signalHandler)
            sim.signalHandler(signal);
        else
            sim.signalEnded = true;
    }
    if (sim.displayLostAt && sim.clock >= sim.displayLostAt && sim.displayLossHandler) {
        sim.displayLostAt = 0;
        sim.displayLossHandler("the simulated display went away");
    }
}

HostMessage keyMessage(HostMessageKind kind, int32_t scanCode) {
    HostMessage m = {};
    m.kind = kind;
    m.scanCode = scanCode;
    return m;
}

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
    bool down = m.kind == HostMessageKind::keyDown || m.kind == HostMessageKind::sysKeyDown;
    bool up = m.kind == HostMessageKind::keyUp || m.kind == HostMessageKind::sysKeyUp;
    if (!down && !up) return;
    if (m.scanCode == keyLeftShift || m.scanCode == keyRightShift) sim.shiftHeld = down;
    if (m.scanCode == keyCtrl) sim.controlHeld = down;
    if (m.scanCode == keyAlt) sim.altHeld = down;
}

// A scripted key as the SDL host delivers it: with Alt and without Ctrl a system key, and a key-down
// carrying the character it types.
void typeWithModifiers(HostMessage* m) {
    bool down = m->kind == HostMessageKind::keyDown;
    bool system = sim.altHeld && !sim.controlHeld;
    if (down) {
        m->kind = system ? HostMessageKind::sysKeyDown : HostMessageKind::keyDown;
        m->virtualKey = system && m->scanCode == keyEnter ? 13 : 0;
        m->character = simKeyCharacter(m->scanCode, sim.shiftHeld, sim.controlHeld, sim.altHeld);
    } else {
        m->kind = system ? HostMessageKind::sysKeyUp : HostMessageKind::keyUp;
    }
}

struct StartUp {
    StartUp() { initialise(); }
} startUp;

} // namespace

void simReset() {
    initialise();
    simResetDisplay();
}

uint32_t simNow() {
    return sim.clock;
}
void simSetClock(uint32_t milliseconds) {
    sim.clock = milliseconds;
}
const std::vector<uint32_t>& simSleeps() {
    return sim.sleeps;
}

void simQueueMessage(uint32_t atMs, const HostMessage& message) {
    TimedEvent e = {};
    e.message = message;
    insert(atMs, e);
}

void simKeyDown(uint32_t atMs, int32_t scanCode) {
    insert(atMs, keyboardEvent(true, scanCode));
}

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

void simMouseMove(uint32_t atMs, int32_t dx, int32_t dy) {
    TimedEvent e = {};
    e.motion = true;
    e.dx = dx;
    e.dy = dy;
    insert(atMs, e);
}

size_t simPendingMessages() {
    return sim.script.size() + sim.fromHost.size();
}
void simSetQuitAt(uint32_t atMs) {
    sim.quitAt = atMs;
}

void simQuitSignalAt(uint32_t atMs, int signal) {
    sim.signalAt = atMs;
    sim.signal = signal;
}
bool simQuitSignalsCaught() {
    return sim.signalHandler != nullptr;
}
bool simSignalEnded() {
    return sim.signalEnded;
}
void simLoseDisplayAt(uint32_t atMs) {
    sim.displayLostAt = atMs;
}

const SimWindow& simWindow() {
    return sim.window;
}
void simFailWindowCreation(bool fail) {
    sim.failCreate = fail;
}
void simFailMessageBox(bool fail) {
    sim.failMessageBox = fail;
}
int32_t simCursorX() {
    return sim.cursorX;
}
int32_t simCursorY() {
    return sim.cursorY;
}

bool simCursorClipped(HostRect* rect) {
    if (sim.clipped && rect) *rect = sim.clip;
    return sim.clipped;
}

bool simCursorArrowShown() {
    return sim.arrow;
}
const std::vector<SimMessageBox>& simMessageBoxes() {
    return sim.boxes;
}
const std::vector<std::string>& simWindowTitles() {
    return sim.titles;
}

// ---- The seam ----

bool hostCreateWindow(const char* name) {
    if (sim.failCreate) return false;
    sim.window.exists = true;
    sim.window.shown = false;
    sim.window.style = HostWindowStyle::popup;
    sim.window.x = 100; // where the window system puts a window at its default position
    sim.window.y = 100;
    sim.window.width = 0;
    sim.window.height = 0;
    sim.window.name = name;
    sim.window.title = name;
    sim.window.createCount++;
    return true;
}

void hostDestroyWindow() {
    sim.window.exists = false;
    sim.window.shown = false;
    sim.window.destroyCount++;
}

void hostShowWindow(bool show) {
    // The first showing makes the application the active one, as a window system does.
    if (show && !sim.window.shown && !sim.appActive) {
        HostMessage m = {};
        m.kind = HostMessageKind::activate;
        m.active = 1;
        sim.fromHost.push_back(m);
        sim.appActive = true;
    }
    sim.window.shown = show;
}

bool hostGetWindowPlacement(int32_t* left, int32_t* top) {
    if (!sim.window.exists) return false;
    *left = sim.window.x;
    *top = sim.window.y;
    return true;
}

void hostSetWindowTitle(const char* title) {
    if (!sim.window.exists) return;
    sim.window.title = title;
    sim.titles.push_back(title);
}

void hostSetWindowStyle(HostWindowStyle style) {
    sim.window.style = style;
}

void hostAdjustWindowRect(HostWindowStyle style, int32_t clientWidth, int32_t clientHeight,
                          int32_t* outerWidth, int32_t* outerHeight) {
    bool framed = style == HostWindowStyle::captioned;
    *outerWidth = clientWidth + (framed ? 2 * frameSide : 0);
    *outerHeight = clientHeight + (framed ? frameTop + frameSide : 0);
}

void hostSetWindowPos(int32_t x, int32_t y, int32_t width, int32_t height) {
    sim.window.x = x;
    sim.window.y = y;
    sim.window.width = width;
    sim.window.height = height;
}

void hostClientToScreen(int32_t* x, int32_t* y) {
    bool framed = sim.window.style == HostWindowStyle::captioned;
    *x += sim.window.x + (framed ? frameSide : 0);
    *y += sim.window.y + (framed ? frameTop : 0);
}

void hostGetClientRect(HostRect* rect) {
    bool framed = sim.window.style == HostWindowStyle::captioned;
    rect->left = 0;
    rect->top = 0;
    rect->right = std::max(0, sim.window.width - (framed ? 2 * frameSide : 0));
    rect->bottom = std::max(0, sim.window.height - (framed ? frameTop + frameSide : 0));
}

bool hostPeekMessage(HostMessage* message) {
    deliverDueEnds();
    applyDueMotions();
    if (!sim.fromHost.empty()) {
        *message = sim.fromHost.front();
        sim.fromHost.pop_front();
    } else if (sim.quitAt && sim.clock >= sim.quitAt) {
        *message = keyMessage(HostMessageKind::keyDown, 1);
        message->character = 27;
    } else if (!sim.script.empty() && sim.script.front().at <= sim.clock) {
        bool keyboard = sim.script.front().keyboard;
        *message = sim.script.front().message;
        sim.script.erase(sim.script.begin());
        noteModifiers(*message);
        if (keyboard) typeWithModifiers(message);
    } else {
        return false;
    }
    if (message->kind == HostMessageKind::activate) sim.appActive = message->active != 0;
    return true;
}

void hostCatchQuitSignals(void (*handler)(int signal)) {
    sim.signalHandler = handler;
}

void hostCatchDisplayLoss(void (*handler)(const char* reason)) {
    sim.displayLossHandler = handler;
}

bool hostMessageBox(const char* title, const char* text) {
    if (sim.failMessageBox) return false;
    sim.boxes.push_back({title, text});
    return true;
}

void hostGetCursorPos(int32_t* x, int32_t* y) {
    applyDueMotions();
    *x = sim.cursorX;
    *y = sim.cursorY;
}

void hostSetCursorPos(int32_t x, int32_t y) {
    sim.cursorX = x;
    sim.cursorY = y;
    clampCursor();
}

void hostClipCursor(const HostRect* rect) {
    sim.clipped = rect != nullptr;
    if (rect) sim.clip = *rect;
    clampCursor();
}

void hostSetCursorVisible(bool arrow) {
    sim.arrow = arrow;
}

uint32_t hostMilliseconds() {
    return sim.clock;
}

void hostSleep(uint32_t milliseconds) {
    // Time always passes on a real machine, even for a zero-length sleep; without this a frame wait
    // that yields with 0 ms would never see the clock move.
    sim.clock += milliseconds ? milliseconds : 1;
    sim.sleeps.push_back(milliseconds);
}
