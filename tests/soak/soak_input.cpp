#include "tests/soak/soak_input.h"

#include "editor/editor_state.h"
#include "objects/closet_editor.h"
#include "platform/host_sim.h"
#include "platform/input.h"

#include <algorithm>
#include <deque>
#include <random>

namespace {

// A wait for the frame tick handles at least two messages, so a pass gets at most two; the steps of a
// modal page lie three ticks apart, so that no wait ever finds more than two due.
constexpr int32_t messagesPerPass = 2;
constexpr uint32_t pageStepMs = 43;

constexpr uint8_t typedBackspace = 8;
constexpr uint8_t typedEnter = 13;
constexpr uint8_t typedEsc = 27;

struct PlannedMessage {
    int64_t pass; // sent before this pass, or as soon after as the budget allows
    HostMessage message;
    bool keyboard; // a key of the simulated keyboard, which types as it arrives (message is its down or up)
};

// A stroke moves the pointer by the same step for a number of passes, or steers it to a target.
struct Stroke {
    int32_t passes;
    int32_t dx, dy;
    bool aimed;
    int32_t targetX, targetY;
};

// A stretch of the run that keeps to one mode most of the time and may load nothing, so objects pile
// up to the lists' capacities and layers grow large, as in a long session of real work.
struct Session {
    int64_t endsAt; // the pass at which the next session starts
    int32_t focusMode;
    bool loads;        // whether loads happen in this session
    int32_t pressRate; // mouse presses per thousand passes
};

struct SoakInput {
    std::mt19937 random;
    int32_t longestSession; // passes; a short run still visits every mode
    Session session;
    std::vector<std::string> names;
    int64_t pass;
    std::deque<PlannedMessage> planned; // in the order they are sent
    uint32_t busyUntil;                 // a modal page's messages are queued up to this millisecond
    Stroke stroke;
    int64_t buttonsFreeAt; // the pass by which every held button has been released
    int64_t inactiveUntil; // the pass at which the window becomes active again, 0 while active
    SoakInputCounts counts;
};

SoakInput soak;

// 0 .. n - 1.
int32_t below(int32_t n) {
    return int32_t(soak.random() % uint32_t(n));
}
template <size_t N> int32_t pick(const int32_t (&options)[N]) {
    return options[below(int32_t(N))];
}

HostMessage keyMessage(HostMessageKind kind, int32_t scanCode) {
    HostMessage m = {};
    m.kind = kind;
    m.scanCode = scanCode;
    return m;
}
HostMessage characterMessage(uint8_t character) {
    HostMessage m = {};
    m.kind = HostMessageKind::character;
    m.character = character;
    return m;
}
HostMessage buttonMessage(HostMessageKind kind, int32_t button) {
    HostMessage m = {};
    m.kind = kind;
    m.button = button;
    return m;
}
HostMessage activateMessage(bool active) {
    HostMessage m = {};
    m.kind = HostMessageKind::activate;
    m.active = active ? 1 : 0;
    return m;
}

void plan(int64_t pass, const HostMessage& message, bool keyboard = false) {
    auto position = std::upper_bound(soak.planned.begin(), soak.planned.end(), pass,
                                     [](int64_t p, const PlannedMessage& m) { return p < m.pass; });
    soak.planned.insert(position, {pass, message, keyboard});
}

void planKey(int64_t pass, bool down, int32_t scanCode) {
    plan(pass, keyMessage(down ? HostMessageKind::keyDown : HostMessageKind::keyUp, scanCode), true);
}

// A key pressed before the next pass and let go before the one after; it types what it types.
void pressKey(int32_t scanCode) {
    planKey(soak.pass, true, scanCode);
    planKey(soak.pass + 1, false, scanCode);
    soak.counts.keys++;
}

// Ctrl+Z, or Ctrl+Y or Ctrl+Shift+Z, as a keyboard sends them: the modifiers down first, the letter's
// key-down with the control character it types, and everything let go a few passes later.
void undoOrRedo() {
    const int32_t kind = below(4);
    const int32_t letter = kind == 2 ? keyY : keyZ;
    planKey(soak.pass, true, keyCtrl);
    if (kind == 3) planKey(soak.pass, true, keyLeftShift);
    planKey(soak.pass, true, letter);
    planKey(soak.pass + 2, false, letter);
    if (kind == 3) planKey(soak.pass + 2, false, keyLeftShift);
    planKey(soak.pass + 2, false, keyCtrl);
    (kind <= 1 ? soak.counts.undos : soak.counts.redos)++;
}

// A character typed as a keyboard sends it: the key that types it, with Shift or Ctrl held around it
// where needed; a character no key types comes alone, as an input method sends it.
void typeCharacter(uint8_t c) {
    int32_t key = 0, modifier = 0;
    if (simKeyForCharacter(c, &key, &modifier)) {
        if (modifier) planKey(soak.pass, true, modifier);
        planKey(soak.pass, true, key);
        planKey(soak.pass + 1, false, key);
        if (modifier) planKey(soak.pass + 1, false, modifier);
    } else {
        plan(soak.pass, characterMessage(c));
    }
    soak.counts.characters++;
}

// What a user types into a text: mostly letters in either case, digits and blanks, and now and then
// a backspace, an Enter, a sign, a character above the lower-case letters or above 127.
uint8_t randomCharacter() {
    int32_t r = below(100);
    if (r < 60) return uint8_t((below(2) ? 'A' : 'a') + below(26));
    if (r < 70) return uint8_t('0' + below(10));
    if (r < 78) return ' ';
    if (r < 83) return uint8_t(33 + below(32));
    if (r < 87) return typedBackspace;
    if (r < 90) return typedEnter;
    if (r < 93) return uint8_t(96 + below(32));
    if (r < 96) return uint8_t(128 + below(128));
    if (r < 98) return '$';
    int32_t control = 1 + below(31);
    return control == typedEsc ? typedBackspace : uint8_t(control);
}

// Any key that does not open a page or end the editor: letters, digits, signs, Shift, Ctrl, Alt,
// Enter, the arrows, Scroll Lock and the mode keys.
int32_t harmlessKey() {
    for (;;) {
        int32_t code = 2 + below(87); // 2..88
        if (code == keyF10 || code == keyF11 || code == keyF12) continue;
        if (code == keyO && editor.mode == mapEditorMode) continue;
        return code;
    }
}

// ---- Modal pages, each planned from its opening key to the key or character that ends it ----

struct PageScript {
    uint32_t at;
    void key(int32_t scanCode) {
        simKeyDown(at, scanCode);
        simKeyUp(at + pageStepMs, scanCode);
        at += pageStepMs;
    }
    void character(uint8_t c) {
        simTypeCharacter(at, at + pageStepMs / 2, c);
        at += pageStepMs;
    }
    void click(int32_t button) {
        simButtonDown(at, button);
        simButtonUp(at + pageStepMs, button);
        at += pageStepMs;
    }
    // Enter or Esc, whose key-down brings its character.
    void finish(bool confirm) { key(confirm ? keyEnter : keyEsc); }
};

bool noKeyPending() {
    for (int32_t code = 1; code < 256; code++)
        if (input.keyState[code] && code != keyLeftShift && code != keyRightShift) return false;
    return true;
}

// A page may start only when nothing else is due before it, so its opening key is the one the next
// pass takes and everything after it reaches the page.
bool pageMayStart() {
    return (soak.planned.empty() || soak.planned.front().pass > soak.pass) && noKeyPending() &&
           soak.inactiveUntil == 0;
}

void endPage(const PageScript& script) {
    soak.busyUntil = script.at + 1;
}

void helpPage() {
    PageScript script = {simNow()};
    script.key(keyF10);
    int32_t r = below(10);
    if (r < 7)
        script.key(harmlessKey());
    else
        script.click(r < 9 ? 4 : 1); // the middle button, or the left one
    endPage(script);
    soak.counts.helpPages++;
}

void optionsPage() {
    static const int32_t pageKeys[] = {keyUp, keyDown, keyLeft, keyRight, keyI, keyJ, keyK, keyM};
    PageScript script = {simNow()};
    script.key(keyO);
    int32_t r = below(10);
    if (r < 7) {
        for (int32_t n = 1 + below(6); n > 0; n--) script.key(pick(pageKeys));
    } else if (r < 9) {
        // Towards the largest layers, and now and then past 520, which the page refuses.
        for (int32_t n = 5 + below(51); n > 0; n--) script.key(below(2) ? keyK : keyM);
    } else {
        for (int32_t n = 1 + below(30); n > 0; n--) script.key(below(2) ? keyI : keyJ);
    }
    bool enter = below(2) == 0;
    script.key(enter ? keyEnter : keyEsc); // Esc's character reaches the pass after the page: it is dropped
    endPage(script);
    soak.counts.optionPages++;
}

std::string randomCase(const std::string& name) {
    std::string typed = name;
    if (below(4) == 0)
        for (char& c : typed)
            if (c >= 'A' && c <= 'Z' && below(2)) c = char(c - 'A' + 'a');
    return typed;
}

std::string madeUpName() {
    static const char* const odd[] = {"", "NOPE", "ABCDEFGHIJKLMNOP", "a`{b~", "SPACE NAME", "A.B-C_D"};
    int32_t r = below(10);
    if (r < 6) return "R" + std::to_string(below(5));
    return odd[below(int32_t(sizeof odd / sizeof odd[0]))];
}

// A name the run saved under, so later loads find it; only plain names, which the prompt stores as
// they were typed (in capitals).
void rememberName(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return;
    }
    if (upper.empty() || upper.size() > 12) return;
    if (std::find(soak.names.begin(), soak.names.end(), upper) == soak.names.end())
        soak.names.push_back(upper);
}

void namePrompt(bool load) {
    PageScript script = {simNow()};
    script.key(load ? keyF11 : keyF12);
    // Mostly the name the prompt offers is wiped first; sometimes typing goes on after it.
    int32_t backspaces = below(10) < 7 ? 13 : below(6);
    for (int32_t i = 0; i < backspaces; i++) script.character(typedBackspace);
    std::string name;
    if (load)
        name = below(10) < 7 ? soak.names[size_t(below(int32_t(soak.names.size())))] : madeUpName();
    else
        name = below(10) < 6 ? std::string("SOAK") + char('A' + below(3)) : madeUpName();
    name = randomCase(name);
    for (char c : name) script.character(uint8_t(c));
    const bool stray = below(10) == 0;
    if (stray) script.character(uint8_t(32 + below(95))); // printable: the prompt must not end early
    bool confirm = below(100) < 85;
    script.finish(confirm);
    endPage(script);
    if (!confirm)
        soak.counts.cancelledPrompts++;
    else if (load)
        soak.counts.loads++;
    else {
        soak.counts.saves++;
        if (backspaces >= 13 && !stray) rememberName(name);
    }
}

// ---- The mouse ----

void newStroke() {
    Stroke& s = soak.stroke;
    s = {};
    int32_t r = below(100);
    if (r < 25) {
        s.passes = 5 + below(56); // still
    } else if (r < 75) {
        s.passes = 5 + below(36);
        s.dx = below(17) - 8;
        s.dy = below(17) - 8;
    } else if (r < 95) {
        s.aimed = true;
        s.passes = 3 + below(13);
        if (editor.mode == blockInfoEditorMode && below(10) < 7) {
            s.targetX = 6 + below(196); // the eight flag grids and a little around them
            s.targetY = 30 + below(20);
        } else {
            s.targetX = 20 + below(281);
            s.targetY = 20 + below(161);
        }
    } else {
        // To an edge, where the view scrolls while the pointer rests there.
        s.aimed = true;
        s.passes = 10 + below(51);
        s.targetX = below(2) ? below(16) : 304 + below(16);
        s.targetY = below(2) ? 20 + below(160) : (below(2) ? below(16) : 184 + below(16));
    }
    soak.counts.strokes++;
}

void moveMouse() {
    Stroke& s = soak.stroke;
    if (s.passes <= 0) newStroke();
    int32_t dx = s.dx, dy = s.dy;
    if (s.aimed) {
        // Steered afresh each pass, so the pointer arrives however the edges clamped it on the way.
        int32_t steps = std::max(1, s.passes - 1);
        dx = (s.targetX - editor.cursorX) / steps;
        dy = (s.targetY - editor.cursorY) / steps;
        if (s.passes == 1) {
            dx = s.targetX - editor.cursorX;
            dy = s.targetY - editor.cursorY;
        }
    }
    s.passes--;
    if (dx != 0 || dy != 0) simMouseMove(simNow(), dx, dy);
}

// Buttons held for one pass or up to a second, left most often; both at once now and then.
void pressButtons() {
    int32_t r = below(100);
    int32_t buttons = r < 55 ? 1 : r < 85 ? 2 : r < 90 ? 4 : 3;
    int32_t hold = below(10) < 4 ? 1 : below(10) < 7 ? 2 + below(9) : 11 + below(60);
    for (int32_t button = 1; button <= 4; button <<= 1) {
        if (!(buttons & button)) continue;
        plan(soak.pass, buttonMessage(HostMessageKind::buttonDown, button));
        plan(soak.pass + hold, buttonMessage(HostMessageKind::buttonUp, button));
    }
    soak.buttonsFreeAt = soak.pass + hold;
    soak.counts.presses++;
}

// ---- The keys of each mode ----

void modeKey() {
    static const int32_t mapKeys[] = {key1, key2, key3, key4, keyG, keyT,    keyT,     keyF,  keyB,   keyP,
                                      keyP, keyZ, keyX, keyA, keyS, keyLeft, keyRight, keyUp, keyDown};
    static const int32_t blockInfoKeys[] = {keyC, keyP, keyT, keyZ, keyX, keyX, keyA, keyS};
    static const int32_t actorKeys[] = {keyZ, keyX,    keyA,     keyS,  keyG,   keyQ,
                                        keyW, keyLeft, keyRight, keyUp, keyDown};
    static const int32_t locationKeys[] = {keyZ, keyX, keyA, keyS, keyG, keyLeft, keyRight, keyUp, keyDown};
    static const int32_t stairsKeys[] = {keyQ, keyW, keyC, keyS, keyE, keyLeft, keyRight, keyUp, keyDown};
    static const int32_t closetKeys[] = {keyZ, keyX, keyA, keyS, keyG, keyF, keyN, keyN, key1,
                                         key2, key3, key4, key5, key6, key7, key8, key9};
    static const int32_t liftKeys[] = {keyZ,     keyX,     keyA,    keyS, keyUp, keyDown, keyRight,
                                       keyRight, keyRight, keyLeft, key0, key1,  key2,    key3,
                                       key4,     key5,     key6,    key7, key8,  key9};
    static const int32_t parameterKeys[] = {keyUp, keyDown, keyDown, keyLeft, keyRight,
                                            keyZ,  keyX,    keyA,    keyS};
    static const int32_t textKeys[] = {keyTab, keyUp, keyDown};
    switch (editor.mode) {
    case mapEditorMode:
        pressKey(pick(mapKeys));
        break;
    case blockInfoEditorMode:
        pressKey(pick(blockInfoKeys));
        break;
    case exactActorEditorMode:
        pressKey(pick(actorKeys));
        break;
    case randomActorEditorMode:
        pressKey(pick(locationKeys));
        break;
    case stairsEditorMode:
        pressKey(pick(stairsKeys));
        break;
    case closetEditorMode:
        if (closetEditor.closetNameEditing)
            typeCharacter(below(20) == 0 ? typedEnter : randomCharacter());
        else
            pressKey(pick(closetKeys));
        break;
    case liftEditorMode:
        pressKey(pick(liftKeys));
        break;
    case parameterEditorMode:
        pressKey(pick(parameterKeys));
        break;
    case messageEditorMode:
        if (below(4) == 0)
            pressKey(pick(textKeys));
        else
            typeCharacter(randomCharacter());
        break;
    }
}

// How often, per thousand passes, the mode's own keys are pressed: more often where text is typed or
// values are stepped.
int32_t modeKeyRate() {
    if (editor.mode == messageEditorMode) return 300;
    if (editor.mode == closetEditorMode && closetEditor.closetNameEditing) return 300;
    // The lift and parameter editors are worked with the keys alone.
    if (editor.mode == liftEditorMode || editor.mode == parameterEditorMode) return 250;
    return 130;
}

void newSession() {
    Session& s = soak.session;
    s.endsAt = soak.pass + 1000 + below(soak.longestSession - 999);
    s.focusMode = below(editorModeCount);
    s.loads = below(10) < 6;
    // Placing and marking take many presses; elsewhere the buttons mostly just come along.
    s.pressRate = s.focusMode <= closetEditorMode ? 60 + below(120) : 45;
}

// A mode key: mostly back to the session's mode.
int32_t modeSwitchKey() {
    return keyF1 + (below(10) < 6 ? soak.session.focusMode : below(editorModeCount));
}

// Per thousand passes: how often each kind of action is chosen, in this order; the rest of the passes
// only move the mouse (and send what was planned earlier, such as releases).
void chooseAction() {
    const bool buttonsFree = soak.pass >= soak.buttonsFreeAt;
    int32_t r = below(1000);
    auto within = [&r](int32_t perThousand) {
        bool hit = r < perThousand;
        r -= perThousand;
        return hit;
    };
    if (soak.pass >= soak.session.endsAt) newSession();
    if (within(editor.mode == soak.session.focusMode ? 4 : 12)) {
        pressKey(modeSwitchKey());
    } else if (within(3)) {
        if (pageMayStart()) helpPage();
    } else if (within(soak.session.loads ? 2 : 0)) {
        if (pageMayStart()) namePrompt(true);
    } else if (within(2)) {
        if (pageMayStart()) namePrompt(false);
    } else if (within(4)) {
        if (editor.mode == mapEditorMode && pageMayStart()) optionsPage();
    } else if (within(2)) {
        pressKey(keyScrollLock);
    } else if (within(6)) {
        undoOrRedo();
    } else if (within(10)) {
        pressKey(harmlessKey());
    } else if (within(1)) {
        if (soak.inactiveUntil == 0) {
            // Another window takes the focus for a moment.
            plan(soak.pass, activateMessage(false));
            soak.inactiveUntil = soak.pass + 1 + below(30);
            plan(soak.inactiveUntil, activateMessage(true));
        }
    } else if (within(modeKeyRate())) {
        modeKey();
    } else if (within(soak.session.pressRate)) {
        if (buttonsFree) pressButtons();
    }
}

} // namespace

void startSoakInput(uint32_t seed, int64_t passes, const std::vector<std::string>& missionNames) {
    soak = {};
    soak.random.seed(seed);
    soak.longestSession = int32_t(std::clamp<int64_t>(passes / 3, 1000, 40000));
    soak.names = missionNames;
}

void queueNextInput() {
    soak.pass++;
    const uint32_t now = simNow();
    if (now < soak.busyUntil) return;
    if (soak.inactiveUntil != 0 && soak.pass > soak.inactiveUntil) soak.inactiveUntil = 0;
    moveMouse();
    int32_t due = 0;
    for (const PlannedMessage& m : soak.planned) due += m.pass <= soak.pass;
    if (due < messagesPerPass) chooseAction();
    if (now < soak.busyUntil) return; // a page was planned: its messages go first
    for (int32_t sent = 0; sent < messagesPerPass && !soak.planned.empty(); sent++) {
        if (soak.planned.front().pass > soak.pass) break;
        const PlannedMessage& m = soak.planned.front();
        if (!m.keyboard)
            simQueueMessage(now, m.message);
        else if (m.message.kind == HostMessageKind::keyDown)
            simKeyDown(now, m.message.scanCode);
        else
            simKeyUp(now, m.message.scanCode);
        soak.planned.pop_front();
    }
}

const SoakInputCounts& soakInputCounts() {
    return soak.counts;
}
