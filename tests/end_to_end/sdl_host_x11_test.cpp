// The SDL host against a real X server: requests the server refuses reach the host's handlers as they
// do in the editor. They need DISPLAY (ctest runs them under xvfb-run) and are skipped without one.
#include "platform/host_sdl.h"

#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int displayLossStatus = 3;

// As the editor's own handler: says why and ends the process at once.
void endOnDisplayLoss(const char* reason) {
    std::fprintf(stderr, "display lost: %s\n", reason);
    std::fflush(stderr);
    std::_Exit(displayLossStatus);
}

SDL_SysWMinfo windowInfo() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlHost.window, &info) || info.subsystem != SDL_SYSWM_X11) info.info.x11 = {};
    return info;
}

// A window of another client, made and destroyed again: its id names nothing any more, as a window
// manager's frame that the manager destroyed while the editor asked about it.
Window destroyedWindowOfAnotherClient(Display* other) {
    Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(other, window);
    XSync(other, False);
    return window;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

class SdlHostX11 : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server (ctest runs this under xvfb-run)";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        unsetenv("SDL_VIDEODRIVER");
        sdlResetHost();
        hostCatchDisplayLoss(endOnDisplayLoss);
    }
    void TearDown() override {
        hostDestroyWindow();
        sdlResetHost();
    }
};

// SDL asks where the window's frame lies (TranslateCoordinates, request 40) just as the window manager
// destroys that frame; then asks about it again. The editor goes on and says so once.
TEST_F(SdlHostX11, ARefusalAboutAnotherClientsWindowIsSaidOnceAndTheEditorGoesOn) {
    ASSERT_TRUE(hostCreateWindow("QARN Editor"));
    Display* display = windowInfo().info.x11.display;
    ASSERT_NE(display, nullptr);
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    Window frame = destroyedWindowOfAnotherClient(other);

    testing::internal::CaptureStderr();
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, frame, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, frame, &attributes);
    XSync(display, False);
    std::string said = testing::internal::GetCapturedStderr();
    XCloseDisplay(other);

    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "qarn-editor: the X server refused request 40.0 with error 3 for resource 0x%lx (not the "
                  "editor's window): going on",
                  static_cast<unsigned long>(frame));
    EXPECT_NE(said.find(expected), std::string::npos) << said;
    EXPECT_EQ(occurrences(said, "refused request"), 1u) << said;
}

// The editor's window destroyed by another client: the next request about it ends the editor, as a
// lost connection does.
TEST_F(SdlHostX11, TheEditorEndsOnceItsOwnWindowIsDestroyedFromOutside) {
    EXPECT_EXIT(
        {
            if (!hostCreateWindow("QARN Editor")) std::_Exit(10);
            SDL_SysWMinfo info = windowInfo();
            Display* other = XOpenDisplay(nullptr);
            if (info.info.x11.display == nullptr || other == nullptr) std::_Exit(11);
            XDestroyWindow(other, info.info.x11.window);
            XSync(other, False);
            XWindowAttributes attributes;
            XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
            XSync(info.info.x11.display, False);
            std::_Exit(0);
        },
        testing::ExitedWithCode(displayLossStatus),
        "display lost: the X server refused request [0-9]+\\.0 with error 3 for the editor's window "
        "0x[0-9a-f]+, "
        "which no longer exists");
}

} // namespace
