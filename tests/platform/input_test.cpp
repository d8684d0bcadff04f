// Keys, typed characters, buttons and relative mouse motion as the window procedure and the cursor
// operations leave them.
#include "platform/display.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/primitives.h"
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

HostMessage message(HostMessageKind kind, int32_t scan = 0, int32_t value = 0) {
    HostMessage m = {};
    m.kind = kind;
    m.scanCode = scan;
    m.character = value;
    m.button = value;
    m.active = value;
    return m;
}

class InputTest : public testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        ASSERT_TRUE(openWindow("QARN Editor"));
    }
    void TearDown() override { resetEditorAndHost(); }

    // A windowed display of a 320 x 200 picture whose client area starts at (clientX, clientY).
    void windowedDisplay(uint32_t screenWidth, uint32_t screenHeight, int32_t clientX, int32_t clientY) {
        ASSERT_TRUE(createFrameBuffer(320, 200, nullptr));
        display.fullScreen = 0;
        display.screenWidth = screenWidth;
        display.screenHeight = screenHeight;
        display.outputWidth = 320;
        display.outputHeight = 200;
        hostSetWindowStyle(HostWindowStyle::popup);
        hostSetWindowPos(clientX, clientY, 320, 200);
        input.appActive = 1;
    }
};

TEST_F(InputTest, KeysAreSetByDownAndClearedByUp) {
    windowProc(message(HostMessageKind::keyDown, 30));
    windowProc(message(HostMessageKind::sysKeyDown, 56));
    EXPECT_EQ(input.keyState[30], 1);
    EXPECT_EQ(input.keyState[56], 1);
    windowProc(message(HostMessageKind::keyUp, 30));
    windowProc(message(HostMessageKind::sysKeyUp, 56));
    EXPECT_EQ(input.keyState[30], 0);
    EXPECT_EQ(input.keyState[56], 0);

    // A held key that a consumer cleared is pressed again by the next auto-repeat.
    windowProc(message(HostMessageKind::keyDown, 72));
    input.keyState[72] = 0;
    windowProc(message(HostMessageKind::keyDown, 72));
    EXPECT_EQ(input.keyState[72], 1);
}

TEST_F(InputTest, CtrlZAndCtrlYAreCommandsNoModeSeesAsKeysOrCharacters) {
    struct Case {
        const char* name;
        std::vector<HostMessage> messages;
        int32_t scan;
        uint8_t command;   // the ctrlKeyState entry
        uint8_t key;       // the keyState entry
        uint8_t character; // typedChar
    } cases[] = {
        {"Ctrl+Z",
         {message(HostMessageKind::keyDown, 29), message(HostMessageKind::keyDown, 44),
          message(HostMessageKind::character, 0, 26)},
         44,
         ctrlPressed,
         0,
         0},
        {"Ctrl+Shift+Z, right Shift",
         {message(HostMessageKind::keyDown, 29), message(HostMessageKind::keyDown, 54),
          message(HostMessageKind::keyDown, 44), message(HostMessageKind::character, 0, 26)},
         44,
         ctrlShiftPressed,
         0,
         0},
        {"Ctrl+Y, its character after the keys went up",
         {message(HostMessageKind::keyDown, 29), message(HostMessageKind::keyDown, 21),
          message(HostMessageKind::keyUp, 21), message(HostMessageKind::keyUp, 29),
          message(HostMessageKind::character, 0, 25)},
         21,
         ctrlPressed,
         0,
         0},
        {"Z after Ctrl was let go",
         {message(HostMessageKind::keyDown, 29), message(HostMessageKind::keyUp, 29),
          message(HostMessageKind::keyDown, 44), message(HostMessageKind::character, 0, 'z')},
         44,
         0,
         1,
         'z'},
        {"Ctrl+X stays the plain key with its character",
         {message(HostMessageKind::keyDown, 29), message(HostMessageKind::keyDown, 45),
          message(HostMessageKind::character, 0, 24)},
         45,
         0,
         1,
         24},
        {"Ctrl held across an activation counts no more",
         {message(HostMessageKind::keyDown, 29), message(HostMessageKind::activate, 0, 1),
          message(HostMessageKind::keyDown, 44), message(HostMessageKind::character, 0, 'z')},
         44,
         0,
         1,
         'z'},
        {"a character 26 of another key is typed",
         {message(HostMessageKind::keyDown, 29), message(HostMessageKind::keyDown, 44),
          message(HostMessageKind::keyDown, 45), message(HostMessageKind::character, 0, 26)},
         44,
         ctrlPressed,
         0,
         26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearInput();
        for (const HostMessage& m : c.messages) windowProc(m);
        EXPECT_EQ(input.ctrlKeyState[c.scan], c.command);
        EXPECT_EQ(input.keyState[c.scan], c.key);
        EXPECT_EQ(input.typedChar, c.character);
    }
}

// The command is the letter the key types with Ctrl in the keyboard's layout, which the key-down
// carries, not the key's place: Ctrl+Z undoes on a German or a French keyboard too.
TEST_F(InputTest, CtrlCommandsFollowTheLetterOfTheLayout) {
    struct Case {
        const char* name;
        int32_t scan;      // where the key sits
        int32_t character; // what it types with Ctrl
        int32_t commandAt; // the ctrlKeyState entry set, or -1 for none
    } cases[] = {
        {"US Z", 44, 26, 44},
        {"German Z, where others have Y", 21, 26, 44},
        {"German Y, where others have Z", 44, 25, 21},
        {"French Z, where others have W", 17, 26, 44},
        {"French W, where others have Z: the plain key", 44, 23, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearInput();
        windowProc(message(HostMessageKind::keyDown, 29));
        // As a pump hands them over: the key-down, then the character it carries.
        windowProc(message(HostMessageKind::keyDown, c.scan, c.character));
        windowProc(message(HostMessageKind::character, 0, c.character));
        for (int32_t scan : {17, 21, 44})
            EXPECT_EQ(input.ctrlKeyState[scan], scan == c.commandAt ? ctrlPressed : 0) << scan;
        EXPECT_EQ(input.keyState[c.scan], c.commandAt < 0 ? 1 : 0) << "a command is no key of a mode";
        EXPECT_EQ(input.typedChar, c.commandAt < 0 ? c.character : 0);
    }
}

TEST_F(InputTest, OnlyTheLastTypedCharacterWaits) {
    windowProc(message(HostMessageKind::character, 0, 'a'));
    windowProc(message(HostMessageKind::character, 0, 'b' + 0x100)); // low 8 bits only
    EXPECT_EQ(takeTypedChar(), 'b');
    EXPECT_EQ(takeTypedChar(), 0);
}

// The simulated keyboard types as the SDL host does: a US layout, Shift and Ctrl held around a key,
// Alt making it a system key that types nothing; the key-down carries what it types.
TEST_F(InputTest, SimulatedKeysCarryWhatTheyTypeWithTheModifiersHeld) {
    const struct {
        std::vector<int32_t> held; // pressed before the key, in order
        int32_t key;
        uint8_t typed;
        bool system;
    } cases[] = {
        {{}, 49, 'n', false},   {{42}, 49, 'N', false}, {{54}, 3, '@', false},    {{}, 57, ' ', false},
        {{}, 28, 13, false},    {{}, 14, 8, false},     {{}, 1, 27, false},       {{29}, 49, 14, false},
        {{29}, 14, 127, false}, {{29}, 28, 10, false},  {{29}, 3, 0, false},      {{}, 59, 0, false},
        {{56}, 49, 0, true},    {{56}, 28, 0, true},    {{56, 29}, 49, 0, false}, {{42}, 41, '~', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " after " << c.held.size() << " held keys");
        simReset();
        for (int32_t held : c.held) simKeyDown(0, held);
        simKeyDown(0, c.key);
        HostMessage m;
        for (size_t i = 0; i < c.held.size(); i++) ASSERT_TRUE(hostPeekMessage(&m));
        ASSERT_TRUE(hostPeekMessage(&m));
        EXPECT_EQ(m.scanCode, c.key);
        EXPECT_EQ(m.kind, c.system ? HostMessageKind::sysKeyDown : HostMessageKind::keyDown);
        EXPECT_EQ(m.virtualKey, c.system && c.key == 28 ? 13 : 0);
        EXPECT_EQ(m.character, c.typed);
    }
    // Let go, the modifiers type nothing any more.
    simReset();
    simKeyDown(0, 42);
    simKeyUp(0, 42);
    simKeyDown(0, 30);
    HostMessage m;
    for (int i = 0; i < 3; i++) ASSERT_TRUE(hostPeekMessage(&m));
    EXPECT_EQ(m.character, 'a');
}

// The pump that handles a key handles the character it types too, so the pass that takes the key
// sees its character: N, which starts a closet name, is never typed into the name a pass later.
TEST_F(InputTest, APumpHandlesAKeyAndItsCharacterTogether) {
    simSetQuitAt(0);
    simKeyDown(0, 49);
    pumpMessage();
    EXPECT_EQ(input.keyState[49], 1);
    EXPECT_EQ(takeTypedChar(), 'n');
    EXPECT_EQ(simPendingMessages(), 0u);
}

TEST_F(InputTest, ButtonsSetInTheClientAreaAndClearAnywhere) {
    input.appActive = 1;
    windowProc(message(HostMessageKind::buttonDown, 0, 1));
    windowProc(message(HostMessageKind::buttonDown, 0, 4));
    EXPECT_EQ(readMouseButtons(), 5u);
    windowProc(message(HostMessageKind::nonClientButtonUp, 0, 1));
    EXPECT_EQ(readMouseButtons(), 4u);
    windowProc(message(HostMessageKind::buttonUp, 0, 4));
    EXPECT_EQ(readMouseButtons(), 0u);

    windowProc(message(HostMessageKind::buttonDown, 0, 2));
    input.appActive = 0;
    EXPECT_EQ(readMouseButtons(), 0u); // an inactive editor reads no buttons, and forgets them
    input.appActive = 1;
    EXPECT_EQ(readMouseButtons(), 0u);
}

TEST_F(InputTest, ActivationClearsKeysAndButtons) {
    windowProc(message(HostMessageKind::keyDown, 28));
    windowProc(message(HostMessageKind::buttonDown, 0, 1));
    simActivate(0, true);
    pumpMessage();
    EXPECT_EQ(input.appActive, 1);
    EXPECT_EQ(input.keyState[28], 0);
    EXPECT_EQ(input.mouseButtons, 0u);
}

TEST_F(InputTest, CloseRequestIsIgnored) {
    EXPECT_EQ(windowProc(message(HostMessageKind::close)), 0);
    EXPECT_TRUE(window.windowExists);
    EXPECT_TRUE(simWindow().exists);
}

TEST_F(InputTest, SecondOpenCreatesNothing) {
    EXPECT_EQ(openWindow("Other"), 1);
    EXPECT_EQ(simWindow().createCount, 1);
    EXPECT_STREQ(window.windowName, "QARN Editor");
}

TEST_F(InputTest, WindowedCentreKeepsAwayFromTheScreenEdge) {
    windowedDisplay(640, 480, 630, 470);
    input.cursorMode = cursorCapturedAlways;
    hostSetCursorPos(700, 500);
    int32_t dx, dy;
    readMouseMotion(&dx, &dy);
    EXPECT_EQ(dx, 700 - 631);
    EXPECT_EQ(dy, 500 - 471);
    EXPECT_EQ(simCursorX(), 631);
    EXPECT_EQ(simCursorY(), 471);
}

TEST_F(InputTest, MotionOnlyWhileCaptured) {
    windowedDisplay(1920, 1080, 100, 100);
    input.cursorMode = cursorCapturedFullScreen; // captured in full screen only
    hostSetCursorPos(300, 300);
    int32_t dx = 7, dy = 7;
    readMouseMotion(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(simCursorX(), 300);

    input.cursorMode = cursorCapturedAlways;
    input.appActive = 0;
    readMouseMotion(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(simCursorX(), 300); // not moved while inactive

    input.appActive = 1;
    readMouseMotion(&dx, &dy);
    EXPECT_EQ(dx, 300 - 260);
    EXPECT_EQ(dy, 300 - 200);
    readMouseMotion(&dx, &dy);
    EXPECT_EQ(dx, 0); // the cursor was put back at the centre
}

TEST_F(InputTest, FullScreenCentreIsTheScreensMiddle) {
    windowedDisplay(640, 400, 0, 0);
    display.fullScreen = 1;
    input.cursorMode = cursorCapturedFullScreen;
    hostSetCursorPos(330, 190);
    int32_t dx, dy;
    readMouseMotion(&dx, &dy);
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, -10);
    EXPECT_FALSE(cursorShownAsArrow());
}

TEST_F(InputTest, CapturingInAWindowClipsToThePicture) {
    windowedDisplay(1920, 1080, 50, 60);
    setCursorMode(cursorCapturedAlways);
    HostRect clip;
    ASSERT_TRUE(simCursorClipped(&clip));
    EXPECT_EQ(clip.left, 50);
    EXPECT_EQ(clip.top, 60);
    EXPECT_EQ(clip.right, 370);
    EXPECT_EQ(clip.bottom, 260);
    EXPECT_EQ(simCursorX(), 210);
    EXPECT_EQ(simCursorY(), 160);
    EXPECT_FALSE(cursorShownAsArrow());

    setCursorMode(cursorCapturedFullScreen);
    EXPECT_FALSE(simCursorClipped(nullptr));
    EXPECT_TRUE(cursorShownAsArrow());
}

TEST_F(InputTest, CursorModeIsOnlyRecordedWithoutAPicture) {
    setCursorMode(cursorCapturedAlways);
    EXPECT_EQ(input.cursorMode, cursorCapturedAlways);
    EXPECT_FALSE(simCursorClipped(nullptr));
}

} // namespace
