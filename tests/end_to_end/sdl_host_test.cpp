// The SDL host's own logic, without a display: SDL events become the editor's window messages in
// the right order, and the virtual cursor moves, clips and clamps as the seam promises.
#include "platform/host_sdl.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

struct Expected {
    HostMessageKind kind;
    int32_t value;         // scanCode, character, button or active, by kind
    int32_t character = 0; // what a key-down types
    int32_t virtualKey = 0;
};

// As the peek does it: the next event is translated once the messages of the last one are taken.
std::vector<HostMessage> messagesOf(const std::vector<SDL_Event>& events) {
    std::vector<HostMessage> messages;
    for (const SDL_Event& event : events) {
        sdlTranslateEvent(event);
        HostMessage message;
        while (sdlTakeMessage(&message)) messages.push_back(message);
    }
    return messages;
}

int32_t valueOf(const HostMessage& message) {
    switch (message.kind) {
    case HostMessageKind::character:
        return message.character;
    case HostMessageKind::buttonDown:
    case HostMessageKind::buttonUp:
        return message.button;
    case HostMessageKind::activate:
        return message.active;
    default:
        return message.scanCode;
    }
}

void expectSame(const std::vector<HostMessage>& messages, const std::vector<Expected>& expected) {
    ASSERT_EQ(messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].kind, expected[i].kind);
        EXPECT_EQ(valueOf(messages[i]), expected[i].value);
        if (messages[i].kind != HostMessageKind::character) {
            EXPECT_EQ(messages[i].character, expected[i].character);
        }
        EXPECT_EQ(messages[i].virtualKey, expected[i].virtualKey);
    }
}

void expectMessages(const std::vector<SDL_Event>& events, const std::vector<Expected>& expected) {
    expectSame(messagesOf(events), expected);
}

// A key event as SDL gives it; letter keys carry the letter of a US layout unless told otherwise.
SDL_Event key(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0,
              SDL_Keycode sym = SDLK_UNKNOWN) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    if (sym == SDLK_UNKNOWN && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        sym = SDLK_a + (scancode - SDL_SCANCODE_A);
    event.key.keysym.sym = sym;
    return event;
}

SDL_Event text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    return event;
}

SDL_Event button(Uint32 type, Uint8 which) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    return event;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    return event;
}

SDL_Event motion(int32_t dx, int32_t dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

class SdlHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sdlResetHost();
        SDL_SetModState(KMOD_NONE);
    }
};

TEST_F(SdlHostTest, KeysBecomeSetOneMakeCodesWithTheExtendedBitDropped) {
    const struct {
        SDL_Scancode key;
        int32_t scanCode;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},      {SDL_SCANCODE_1, 2},         {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_A, 30},          {SDL_SCANCODE_S, 31},        {SDL_SCANCODE_Z, 44},
        {SDL_SCANCODE_X, 45},          {SDL_SCANCODE_Q, 16},        {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_RETURN, 28},     {SDL_SCANCODE_KP_ENTER, 28}, {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_RCTRL, 29},      {SDL_SCANCODE_LSHIFT, 42},   {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LALT, 56},       {SDL_SCANCODE_RALT, 56},     {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F10, 68},        {SDL_SCANCODE_F11, 87},      {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_UP, 72},       {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_LEFT, 75},       {SDL_SCANCODE_RIGHT, 77},    {SDL_SCANCODE_DOWN, 80},
        {SDL_SCANCODE_KP_2, 80},       {SDL_SCANCODE_DELETE, 83},   {SDL_SCANCODE_KP_PERIOD, 83},
        {SDL_SCANCODE_SPACE, 57},      {SDL_SCANCODE_VOLUMEUP, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(sdlScanCodeFor(c.key), c.scanCode) << SDL_GetScancodeName(c.key);
}

TEST_F(SdlHostTest, ControlKeysCarryTheCharacterTheyTypeInTheirKeyDown) {
    expectMessages({key(SDL_KEYDOWN, SDL_SCANCODE_RETURN), key(SDL_KEYUP, SDL_SCANCODE_RETURN),
                    key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE), key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, 0, 1),
                    key(SDL_KEYDOWN, SDL_SCANCODE_TAB), key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE),
                    key(SDL_KEYDOWN, SDL_SCANCODE_F10)},
                   {{HostMessageKind::keyDown, 28, 13},
                    {HostMessageKind::keyUp, 28},
                    {HostMessageKind::keyDown, 14, 8},
                    {HostMessageKind::keyDown, 14, 8}, // auto-repeat: the key again, with its character
                    {HostMessageKind::keyDown, 15, 9},
                    {HostMessageKind::keyDown, 1, 27},
                    {HostMessageKind::keyDown, 68}});
}

TEST_F(SdlHostTest, CtrlTypesControlCharactersForLettersEnterAndBackspace) {
    const Uint16 ctrl = KMOD_LCTRL;
    expectMessages({key(SDL_KEYDOWN, SDL_SCANCODE_A, ctrl), key(SDL_KEYDOWN, SDL_SCANCODE_Z, KMOD_RCTRL),
                    key(SDL_KEYDOWN, SDL_SCANCODE_M, ctrl | KMOD_LSHIFT),
                    key(SDL_KEYDOWN, SDL_SCANCODE_Q, ctrl, 0, SDLK_a),     // French layout: A where Q is
                    key(SDL_KEYDOWN, SDL_SCANCODE_F, ctrl, 0, 0x430),      // Russian layout: by position
                    key(SDL_KEYDOWN, SDL_SCANCODE_Q, ctrl, 0, SDLK_QUOTE), // Dvorak: not a letter
                    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, ctrl),
                    key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, ctrl),
                    key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, ctrl), key(SDL_KEYDOWN, SDL_SCANCODE_1, ctrl),
                    key(SDL_KEYDOWN, SDL_SCANCODE_TAB, ctrl),
                    key(SDL_KEYDOWN, SDL_SCANCODE_A, ctrl | KMOD_RALT)}, // the third level: its text only
                   {{HostMessageKind::keyDown, 30, 1},
                    {HostMessageKind::keyDown, 44, 26},
                    {HostMessageKind::keyDown, 50, 13},
                    {HostMessageKind::keyDown, 16, 1},
                    {HostMessageKind::keyDown, 33, 6},
                    {HostMessageKind::keyDown, 16},
                    {HostMessageKind::keyDown, 28, 10},
                    {HostMessageKind::keyDown, 28, 10},
                    {HostMessageKind::keyDown, 14, 127},
                    {HostMessageKind::keyDown, 2},
                    {HostMessageKind::keyDown, 15, 9},
                    {HostMessageKind::keyDown, 30}});

    // Held Ctrl types no text of its own; with the right Alt it is the third level's text.
    SDL_SetModState(KMOD_LCTRL);
    expectMessages({text("1")}, {});
    SDL_SetModState(SDL_Keymod(KMOD_LCTRL | KMOD_RALT));
    expectMessages({text("@")}, {{HostMessageKind::character, '@'}});
}

TEST_F(SdlHostTest, KeysWithAltButNotCtrlAreSystemKeysAndEnterCarriesItsVirtualKey) {
    expectMessages(
        {key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT), key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT),
         key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, KMOD_RALT), key(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT),
         key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT), key(SDL_KEYUP, SDL_SCANCODE_LALT),
         key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_LALT),
         key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_RALT)},
        {{HostMessageKind::sysKeyDown, 56},
         {HostMessageKind::sysKeyDown, 28, 0, 13}, // no character: Alt+Enter types nothing
         {HostMessageKind::sysKeyDown, 28, 0, 13},
         {HostMessageKind::sysKeyDown, 62},
         {HostMessageKind::sysKeyUp, 28},
         {HostMessageKind::keyUp, 56},
         {HostMessageKind::keyDown, 28}, // Ctrl+Alt+Enter: an ordinary key, no switch, no character
         {HostMessageKind::keyUp, 28}});
}

TEST_F(SdlHostTest, TypedTextBecomesOneCharacterPerLatinOneCodePoint) {
    // "aé€ÿ" and a broken sequence: é and ÿ fit a byte, the euro sign and the broken byte do not.
    expectMessages({text("a\xC3\xA9\xE2\x82\xAC\xC3\xBF\xC3")}, {{HostMessageKind::character, 'a'},
                                                                 {HostMessageKind::character, 0xE9},
                                                                 {HostMessageKind::character, 0xFF}});
    SDL_SetModState(KMOD_LALT); // with Alt the keys are system keys and type nothing
    expectMessages({text("x")}, {});
}

// What a pump leaves in SDL's queue, taken as the peek takes it.
std::vector<HostMessage> messagesFromQueue(const std::vector<SDL_Event>& events) {
    for (SDL_Event event : events) EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    std::vector<HostMessage> messages;
    HostMessage message;
    while (sdlTranslateQueuedEvent())
        while (sdlTakeMessage(&message)) messages.push_back(message);
    return messages;
}

// SDL gives a key press and the text it typed as two events; the key-down message carries the text's
// character, so the editor handles both in one pump: N, which starts a closet name, is not typed into it.
TEST_F(SdlHostTest, AKeyAndTheTextItTypedBecomeOneKeyDownCarryingTheCharacter) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    expectSame(messagesFromQueue({key(SDL_KEYDOWN, SDL_SCANCODE_N), text("n"), key(SDL_KEYUP, SDL_SCANCODE_N),
                                  key(SDL_KEYDOWN, SDL_SCANCODE_L, KMOD_LSHIFT), text("L"),
                                  key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), text(" ")}),
               {{HostMessageKind::keyDown, 49, 'n'},
                {HostMessageKind::keyUp, 49},
                {HostMessageKind::keyDown, 38, 'L'},
                {HostMessageKind::keyDown, 57, ' '}});

    // A key whose text holds several characters (a dead key's accent and the letter) carries the first;
    // the rest follow it. Characters outside one byte are dropped, and a key with none types nothing.
    expectSame(messagesFromQueue({key(SDL_KEYDOWN, SDL_SCANCODE_E), text("`e"),
                                  key(SDL_KEYDOWN, SDL_SCANCODE_E), text("\xE2\x82\xAC")}),
               {{HostMessageKind::keyDown, 18, '`'},
                {HostMessageKind::character, 'e'},
                {HostMessageKind::keyDown, 18}});

    // Text is a key's own only right after its key-down: after a key-up or another event, or for a key
    // the editor has no code for, it comes alone. With Alt the key is a system key and its text is dropped.
    expectSame(messagesFromQueue({key(SDL_KEYUP, SDL_SCANCODE_A), text("a"), key(SDL_KEYDOWN, SDL_SCANCODE_B),
                                  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), text("b"),
                                  key(SDL_KEYDOWN, SDL_SCANCODE_VOLUMEUP), text("v"),
                                  key(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_LALT), text("x")}),
               {{HostMessageKind::keyUp, 30},
                {HostMessageKind::character, 'a'},
                {HostMessageKind::keyDown, 48},
                {HostMessageKind::buttonDown, 1},
                {HostMessageKind::character, 'b'},
                {HostMessageKind::character, 'v'},
                {HostMessageKind::sysKeyDown, 45}});
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(SdlHostTest, ButtonsFocusAndWindowEventsBecomeTheirMessages) {
    expectMessages({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
                    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT),
                    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1),
                    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                    windowEvent(SDL_WINDOWEVENT_EXPOSED), windowEvent(SDL_WINDOWEVENT_CLOSE)},
                   {{HostMessageKind::buttonDown, 1},
                    {HostMessageKind::buttonDown, 2},
                    {HostMessageKind::buttonUp, 4},
                    {HostMessageKind::activate, 1},
                    {HostMessageKind::setCursor, 0}, // the cursor shape is chosen anew on activation
                    {HostMessageKind::activate, 0},
                    {HostMessageKind::setCursor, 0},
                    {HostMessageKind::paint, 0},
                    {HostMessageKind::close, 0}});
    SDL_Event display{};
    display.type = SDL_DISPLAYEVENT;
    expectMessages({display}, {{HostMessageKind::displayChange, 0}});
}

TEST_F(SdlHostTest, ResetClearsTheBlitPathLikeEveryOtherState) {
    // The dummy driver gives a window without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const uint8_t black[256][4] = {};
    uint8_t red[256][4] = {};
    red[7][0] = 200;
    uint8_t* pixels = nullptr;
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(hostCreateWindow("QARN Editor"));
        HostDeviceContext* window = hostGetWindowDC();
        ASSERT_NE(window, nullptr);
        uint8_t system[256][4];
        hostGetSystemPaletteEntries(window, system);
        EXPECT_EQ(system[7][0], 0) << "a palette left selected by the round before";
        // Both sections and a palette stay taken, as a display that was never shut down leaves them.
        EXPECT_NE(hostCreateSection(window, 16, 1, black, &pixels), nullptr);
        EXPECT_NE(hostCreateSection(window, 16, 1, black, &pixels), nullptr);
        EXPECT_EQ(hostCreateSection(window, 16, 1, black, &pixels), nullptr) << "two sections at most";
        hostSelectPalette(window, hostCreateGdiPalette(red));
        hostDestroyWindow();
        sdlResetHost();
    }
    unsetenv("SDL_VIDEODRIVER");
}

TEST_F(SdlHostTest, RelativeMotionMovesTheVirtualCursorByItsRawDistanceWithinTheClip) {
    int32_t x, y;
    HostRect clip = {90, 40, 120, 60}; // right and bottom exclusive
    hostClipCursor(&clip);
    hostSetCursorPos(100, 50);
    sdlHost.cursor.relative = true; // as while the editor holds the cursor in its window
    EXPECT_TRUE(messagesOf({motion(7, -3), motion(2, 1)}).empty()) << "motion makes no message";
    hostGetCursorPos(&x, &y);
    EXPECT_EQ(x, 109);
    EXPECT_EQ(y, 48);

    messagesOf({motion(500, 500)});
    hostGetCursorPos(&x, &y);
    EXPECT_EQ(x, 119);
    EXPECT_EQ(y, 59);
    hostSetCursorPos(0, 0);
    hostGetCursorPos(&x, &y);
    EXPECT_EQ(x, 90);
    EXPECT_EQ(y, 40);

    hostClipCursor(nullptr); // free again: only the desktop bounds the cursor
    hostSetCursorPos(5, 6);
    hostGetCursorPos(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

// Where the full-screen picture goes: whole times with black borders once it fits twice both ways,
// else as large as fits with its proportions.
TEST_F(SdlHostTest, TheFullScreenPictureIsScaledByWholeTimesOrWithItsProportionsKept) {
    const struct {
        int32_t pictureWidth, pictureHeight, areaWidth, areaHeight;
        SDL_Rect placed;
    } cases[] = {
        {640, 400, 640, 400, {0, 0, 640, 400}},
        {320, 200, 1024, 768, {32, 84, 960, 600}},  // three times
        {640, 400, 1300, 850, {10, 25, 1280, 800}}, // twice, borders round it
        {640, 400, 1024, 768, {0, 64, 1024, 640}},  // less than twice: proportions
        {640, 400, 1279, 800, {0, 0, 1279, 799}},   // just short of twice across
        {320, 200, 160, 200, {0, 50, 160, 100}},    // smaller than the picture
        {640, 400, 0, 0, {0, 0, 0, 0}},             // nothing to show it in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pictureWidth << " x " << c.pictureHeight << " in " << c.areaWidth
                                        << " x " << c.areaHeight);
        SDL_Rect placed = sdlPlacePicture(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight);
        EXPECT_EQ(placed.x, c.placed.x);
        EXPECT_EQ(placed.y, c.placed.y);
        EXPECT_EQ(placed.w, c.placed.w);
        EXPECT_EQ(placed.h, c.placed.h);
    }
}

// A 16 x 8 picture of distinct colours, as 0xRRGGBB: red the column, green the row.
uint32_t testColour(int32_t x, int32_t y) {
    return uint32_t(16 + x * 8) << 16 | uint32_t(16 + y * 16) << 8 | 0x40;
}

// The source column or row of the picture that shows at position at of extent shown, as a nearest-
// neighbour stretch takes it: exact for whole ratios, within one otherwise (rounding differs).
bool nearSource(int32_t source, int32_t at, int32_t shown, int32_t extent) {
    int32_t nominal = at * extent / shown;
    return shown % extent == 0 ? source == nominal : std::abs(source - nominal) <= 1;
}

// What the window shows in its client area of width x height: the picture stretched over the whole
// area, every pixel the picture's nearest one.
void expectStretchedOver(int32_t width, int32_t height) {
    SDL_Surface* surface = sdlWindowSurface();
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    int32_t wrong = 0;
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint32_t pixel = static_cast<const uint32_t*>(
                surface->pixels)[size_t(y) * size_t(surface->pitch) / 4 + size_t(x)];
            uint8_t r, g, b;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            uint32_t shown = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
            int32_t column = int32_t(r - 16) / 8, row = int32_t(g - 16) / 16;
            wrong += shown != testColour(column, row) || !nearSource(column, x, width, 16) ||
                     !nearSource(row, y, height, 8);
        }
    EXPECT_EQ(wrong, 0) << "pixels of " << width * height << " not the picture's stretched over the area";
}

// In a window of another size than the picture (resized by the user, or a size the window manager
// refused) both windowed ways stretch the picture over the whole client area, as a blit to the client
// rectangle does: neither whole times nor borders.
TEST_F(SdlHostTest, InAWindowThePictureIsStretchedOverTheWholeClientArea) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const struct {
        int32_t width, height;
    } areas[] = {
        {48, 40}, {16, 8}, {24, 20}, {10, 6}}; // 3 and 5 times, the picture's own, 1.5 times, smaller
    for (bool direct : {true, false}) {
        for (const auto& area : areas) {
            SCOPED_TRACE(testing::Message() << (direct ? "direct" : "blit") << " path, client area "
                                            << area.width << " x " << area.height);
            ASSERT_TRUE(hostCreateWindow("QARN Editor"));
            SDL_Surface* surface = sdlWindowSurface();
            ASSERT_NE(surface, nullptr);
            SDL_FillRect(surface, nullptr, 0);
            sdlHost.drawable = SdlDrawable{true, area.width, area.height};
            if (direct) {
                ASSERT_TRUE(hostSetCooperativeLevel(false));
                HostSurface* primary = hostCreatePrimarySurface(0);
                HostSurface* offscreen = hostCreateOffscreenSurface(16, 8);
                ASSERT_NE(primary, nullptr);
                ASSERT_NE(offscreen, nullptr);
                uint8_t* pixels = nullptr;
                int32_t pitch = 0;
                ASSERT_TRUE(hostLockSurface(offscreen, &pixels, &pitch));
                for (int32_t y = 0; y < 8; y++)
                    for (int32_t x = 0; x < 16; x++) {
                        uint32_t colour = testColour(x, y);
                        std::memcpy(pixels + y * pitch + x * 4, &colour, 4);
                    }
                hostUnlockSurface(offscreen);
                HostRect client = {};
                hostGetClientRect(&client);
                int32_t originX = 0, originY = 0;
                hostClientToScreen(&originX, &originY);
                HostRect to = {client.left + originX, client.top + originY, client.right + originX,
                               client.bottom + originY};
                HostRect from = {0, 0, 16, 8};
                hostBlitToPrimary(primary, &to, offscreen, &from);
            } else {
                HostDeviceContext* window = hostGetWindowDC();
                uint8_t table[256][4] = {};
                uint8_t* pixels = nullptr;
                for (int32_t y = 0; y < 8; y++)
                    for (int32_t x = 0; x < 16; x++) {
                        uint32_t colour = testColour(x, y);
                        uint8_t* entry = table[y * 16 + x];
                        entry[0] = uint8_t(colour), entry[1] = uint8_t(colour >> 8),
                        entry[2] = uint8_t(colour >> 16);
                    }
                HostSection* section = hostCreateSection(window, 16, 8, table, &pixels);
                ASSERT_NE(section, nullptr);
                for (int32_t i = 0; i < 128; i++) pixels[i] = uint8_t(i);
                HostDeviceContext* memory = hostCreateCompatibleDC(window);
                ASSERT_TRUE(hostSelectSection(memory, section));
                hostBitBlt(window, 16, 8, memory);
                hostDeleteDC(memory);
                hostDeleteSection(section);
            }
            expectStretchedOver(area.width, area.height);
            hostDestroyWindow();
            sdlResetHost();
        }
    }
    unsetenv("SDL_VIDEODRIVER");
}

// Full screen under a window manager that refuses it: SDL's window surface has the desktop's size, the
// window its old one. The picture goes into what the window really shows, never the size asked for.
TEST_F(SdlHostTest, FullScreenIsScaledIntoTheWindowsRealSize) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(hostCreateWindow("QARN Editor"));
    hostShowWindow(true);
    ASSERT_TRUE(hostSetCooperativeLevel(true));
    ASSERT_TRUE(hostSetDisplayMode(320, 200, 8, 70));
    HostSurface* primary = hostCreatePrimarySurface(0);
    ASSERT_NE(primary, nullptr);
    SDL_Surface* surface = sdlWindowSurface();
    ASSERT_NE(surface, nullptr);
    ASSERT_GE(surface->w, 960);
    ASSERT_GE(surface->h, 600);

    const struct {
        int32_t drawableWidth, drawableHeight;
        SDL_Rect placed;
    } cases[] = {
        {320, 200, {0, 0, 320, 200}},  // refused: the window kept the picture's own size
        {500, 300, {10, 0, 480, 300}}, // a size of its own: proportions kept, centred
        {960, 600, {0, 0, 960, 600}},  // three times, exactly
        {20000, 20000, {0, 0, 0, 0}},  // larger than the surface: only what the surface holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "drawable " << c.drawableWidth << " x " << c.drawableHeight);
        sdlHost.drawable = SdlDrawable{true, c.drawableWidth, c.drawableHeight};
        hostUnlockSurface(primary); // what is written to the visible buffer shows at once
        SDL_Rect expected = c.placed;
        if (c.drawableWidth > surface->w) expected = sdlPlacePicture(320, 200, surface->w, surface->h);
        EXPECT_EQ(sdlHost.direct.scaledX, expected.x);
        EXPECT_EQ(sdlHost.direct.scaledY, expected.y);
        EXPECT_EQ(sdlHost.direct.scaledWidth, expected.w);
        EXPECT_EQ(sdlHost.direct.scaledHeight, expected.h);
    }
    hostReleaseSurface(primary);
    hostDestroyWindow();
    sdlResetHost();
    unsetenv("SDL_VIDEODRIVER");
}

// The frame timer sleeps the whole milliseconds left of its tick; the counter must then already show
// the tick finished, or every frame costs a second pump and sleep for the fraction.
TEST(SdlHostClock, ASleepEndsAsTheCounterMovesPastTheMillisecondsAsked) {
    for (uint32_t round = 0; round < 24; ++round) {
        uint32_t asked = round % 4;
        uint32_t before = hostMilliseconds();
        hostSleep(asked);
        uint32_t slept = hostMilliseconds() - before;
        EXPECT_GE(slept, asked + 1) << "a sleep of " << asked << " ms in round " << round;
    }
}

// An idle peek leaves SDL's pump out only when nothing could come: no event within the last second,
// a pump within the last tenth of one, and nothing to read on the connection.
TEST_F(SdlHostTest, AnIdlePeekPumpsOnlyWhenTheConnectionHasSomethingToRead) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_TRUE(sdlPumpDue(5000)) << "no connection watched: every peek pumps";
    sdlHost.pump.watched = true;
    sdlHost.pump.connection = ends[0];

    sdlNotePump(5000, true, true);
    EXPECT_TRUE(sdlPumpDue(5999)) << "within a second of an event";
    sdlNotePump(6000, true, false);
    EXPECT_FALSE(sdlPumpDue(6000));
    EXPECT_FALSE(sdlPumpDue(6099));
    EXPECT_TRUE(sdlPumpDue(6100)) << "a tenth of a second since the last pump";
    sdlNotePump(6100, false, false);
    EXPECT_TRUE(sdlPumpDue(6101)) << "a peek that did not pump does not count as one";

    sdlNotePump(6100, true, false);
    ASSERT_EQ(write(ends[1], "x", 1), 1);
    EXPECT_TRUE(sdlPumpDue(6101)) << "bytes wait on the connection";
    char byte;
    ASSERT_EQ(read(ends[0], &byte, 1), 1);
    sdlNotePump(6101, true, false); // SDL gave no event for them: it may hold one back
    EXPECT_TRUE(sdlPumpDue(7100)) << "within a second of the traffic";
    sdlNotePump(7100, true, false);
    EXPECT_FALSE(sdlPumpDue(7101));
    close(ends[1]);
    EXPECT_TRUE(sdlPumpDue(7101)) << "the display server went away: SDL must see it";
    close(ends[0]);
}

std::vector<int> signalsSeen;
void noteSignal(int signal) {
    signalsSeen.push_back(signal);
}

// The real handlers: each quit signal reaches the editor's handler and the process lives on; one that
// the process was started with ignored (under nohup) stays ignored.
TEST(SdlHostSignals, QuitSignalsReachTheHandlerUnlessStartedIgnored) {
    const int quitSignals[] = {SIGTERM, SIGHUP, SIGINT};
    struct sigaction before[3];
    for (int i = 0; i < 3; i++) sigaction(quitSignals[i], nullptr, &before[i]);
    std::signal(SIGHUP, SIG_IGN);
    signalsSeen.clear();
    hostCatchQuitSignals(noteSignal);
    for (int signal : quitSignals) std::raise(signal);
    EXPECT_EQ(signalsSeen, (std::vector<int>{SIGTERM, SIGINT}));
    struct sigaction hangUp;
    sigaction(SIGHUP, nullptr, &hangUp);
    EXPECT_EQ(hangUp.sa_handler, SIG_IGN);
    for (int i = 0; i < 3; i++) sigaction(quitSignals[i], &before[i], nullptr);
}

} // namespace
