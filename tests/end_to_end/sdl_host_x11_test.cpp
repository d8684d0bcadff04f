// The SDL host against a real X server: requests the server refuses reach the host's handlers as they
// do in the editor. They need DISPLAY (ctest runs them under xvfb-run) and are skipped without one.
#include "platform/host_sdl.h"
#include "platform/host_sdl_x11_probe.h"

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
    ASSERT_NE(x11ProbeEditorWindow(), 0u);
    const unsigned long frame = x11ProbeVanishedWindow();
    ASSERT_NE(frame, 0u);

    testing::internal::CaptureStderr();
    x11ProbeAskAbout(frame);
    std::string said = testing::internal::GetCapturedStderr();

    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "qarn-editor: the X server refused request 40.0 with error 3 for resource 0x%lx (not the "
                  "editor's window): going on",
                  frame);
    EXPECT_NE(said.find(expected), std::string::npos) << said;
    EXPECT_EQ(occurrences(said, "refused request"), 1u) << said;
}

// The editor's window destroyed by another client: the next request about it ends the editor, as a
// lost connection does.
TEST_F(SdlHostX11, TheEditorEndsOnceItsOwnWindowIsDestroyedFromOutside) {
    EXPECT_EXIT(
        {
            if (!hostCreateWindow("QARN Editor")) std::_Exit(10);
            const unsigned long window = x11ProbeEditorWindow();
            if (window == 0 || !x11ProbeDestroyFromOutside()) std::_Exit(11);
            x11ProbeAskAbout(window);
            std::_Exit(0);
        },
        testing::ExitedWithCode(displayLossStatus),
        "display lost: the X server refused request [0-9]+\\.0 with error 3 for the editor's window "
        "0x[0-9a-f]+, "
        "which no longer exists");
}

} // namespace
