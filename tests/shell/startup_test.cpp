// Start-up on the simulated host: "qarn.cfg", the resources it needs, its failures and exit statuses.
#include "editor/editor_state.h"
#include "platform/display.h"
#include "platform/host_sim_display.h"
#include "platform/little_endian.h"
#include "platform/window.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "shell/startup.h"
#include "tests/support/editor_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

std::string littleEndian(std::initializer_list<uint32_t> values) {
    std::string bytes;
    for (uint32_t v : values) appendLittle32(bytes, v);
    return bytes;
}

class Startup : public GameDataScenario {
  protected:
    // Schedules the quit for frame 3 and returns the editor's exit status once its run is over.
    // The tests that read the display state before it is torn down call startEditor and
    // platformExitHook themselves instead.
    int startAndQuit() {
        quitAtFrame(3);
        return runEditor();
    }
};

// An ordinary start and quit: status 0, no message box, and the window has the editor's title but
// no longer exists once the run returns.
TEST_F(Startup, EscEndsWithStatusZeroAndTheExitHookTearsDown) {
    EXPECT_EQ(startAndQuit(), exitStatusOk);
    EXPECT_TRUE(simMessageBoxes().empty());
    EXPECT_EQ(simWindow().name, "QARN Editor");
    EXPECT_FALSE(simWindow().exists); // destroyed by the exit hook
    EXPECT_FALSE(frameBuffer.ready);
    EXPECT_EQ(input.cursorMode, cursorFree);
}

// The cases show how the file is read. The second 32-bit word gives the display options and the
// third the full-screen flag, any nonzero value counting as 1. A file with no complete third word
// (missing, empty, 8 or 10 bytes) leaves full screen at 1, while a complete second word is still
// taken.
TEST_F(Startup, ConfigurationFileSizes) {
    // present false writes no file; name is the spelling written to disk, so the upper-case case
    // checks that the lookup ignores case.
    struct Case {
        const char* what;
        bool present;
        const char* name;
        std::string bytes;
        uint32_t options;
        int32_t fullScreen;
    } cases[] = {
        {"missing", false, "qarn.cfg", "", 0, 1},
        {"empty", true, "qarn.cfg", "", 0, 1},
        {"8 bytes", true, "qarn.cfg", littleEndian({7, 0x81}), 0x81, 1},
        {"12 bytes, windowed", true, "qarn.cfg", littleEndian({7, 0x02, 0}), 0x02, 0},
        {"12 bytes, any nonzero is full screen", true, "qarn.cfg", littleEndian({0, 0, 5}), 0, 1},
        {"10 bytes", true, "qarn.cfg", littleEndian({1, 0x10, 0}).substr(0, 10), 0x10, 1},
        {"named in capitals, from another system", true, "QARN.CFG", littleEndian({0, 0x01, 0}), 0x01, 0},
    };
    // Both spellings are removed before each case, so a file left by an earlier case cannot be
    // found under the other name.
    for (const Case& c : cases) {
        resetEditorAndHost();
        removeFile("qarn.cfg");
        removeFile("QARN.CFG");
        if (c.present) writeBytes(c.name, c.bytes);
        EXPECT_EQ(startAndQuit(), exitStatusOk) << c.what;
        EXPECT_EQ(startupConfig.displayOptions, c.options) << c.what;
        EXPECT_EQ(startupConfig.fullScreen, c.fullScreen) << c.what;
        // The first set-up asks for triple buffering on top of the file's options.
        EXPECT_EQ(display.lastFlags, c.options | tripleBuffer) << c.what;
    }
}

// A FIFO under the configuration name: if startup opened it for reading it would wait forever for
// a writer, so finishing at all shows it was refused. The message goes to standard error and full
// screen keeps its default of 1.
TEST_F(Startup, AConfigurationFileThatIsAPipeIsNamedAndNotWaitedOn) {
    removeFile("qarn.cfg");
    // ASSERT so the test stops at once when the pipe cannot be made, instead of checking a start
    // that read an ordinary file.
    ASSERT_EQ(::mkfifo("qarn.cfg", 0666), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(startAndQuit(), exitStatusOk);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        errors.find("qarn-editor: qarn.cfg: not a plain file; the display options keep their defaults\n"),
        std::string::npos)
        << errors;
    EXPECT_EQ(startupConfig.fullScreen, 1);
    // Removed again so later tests do not meet the pipe.
    removeFile("qarn.cfg");
}

TEST_F(Startup, MissingPaletteStopsWithItsMessage) {
    removeFile("data/qarn.pal");
    EXPECT_EQ(startAndQuit(), exitStatusStartupFailed);
    ASSERT_EQ(simMessageBoxes().size(), 1u);
    EXPECT_EQ(simMessageBoxes()[0].title, "QARN Editor");
    EXPECT_EQ(simMessageBoxes()[0].text, "Palette load error (QARN.PAL)");
}

// Both runs write the message to standard error. Only when the box is refused is there no box and
// an extra line saying it could not be shown.
TEST_F(Startup, MessagesGoToStandardErrorAndABoxThatCannotBeShownSaysSo) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "box refused" : "box shown");
        resetEditorAndHost();
        removeFile("data/qarn.pal");
        simFailMessageBox(refused);
        testing::internal::CaptureStderr();
        int status = startAndQuit();
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, exitStatusStartupFailed);
        EXPECT_EQ(simMessageBoxes().size(), refused ? 0u : 1u);
        EXPECT_NE(errors.find("QARN Editor: Palette load error (QARN.PAL)\n"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("QARN Editor: the message box could not be shown\n") != std::string::npos,
                  refused)
            << errors;
    }
}

// 767 bytes, one short of a 768-byte palette, fails just as a missing file does.
TEST_F(Startup, ShortPaletteStopsToo) {
    writeBytes("data/qarn.pal", std::string(767, '\0'));
    EXPECT_EQ(startAndQuit(), exitStatusStartupFailed);
    ASSERT_EQ(simMessageBoxes().size(), 1u);
    EXPECT_EQ(simMessageBoxes()[0].text, "Palette load error (QARN.PAL)");
}

// The check expects slots 0 to 7 filled and 8 to 12 still null: the banks before the missing one
// are loaded and none after it.
TEST_F(Startup, MissingBankStopsAtTheFirstFailure) {
    removeFile("data/tech.spr");
    EXPECT_EQ(startAndQuit(), exitStatusStartupFailed);
    ASSERT_EQ(simMessageBoxes().size(), 1u);
    EXPECT_EQ(simMessageBoxes()[0].text, "Editor sprite load error");
    for (int32_t slot = 0; slot < 13; slot++)
        EXPECT_EQ(spriteBankTable.slots[slot].block != nullptr, slot < 8) << "slot " << slot;
}

TEST_F(Startup, StandardErrorNamesTheBrokenFileAndWhyBelowTheMessage) {
    // The four words make a 16-byte header, and 6 bytes follow, so the file is 22 bytes long. The
    // expected reason names byte 22 as the point where frame 1's picture, starting at byte 16,
    // runs out.
    const std::string bank =
        littleEndian({1, 4 | (1u << 16), 0, 16}) + std::string("\x04\x01\x02\x03\x04\xFF", 6);
    struct Case {
        const char* file; // in data/
        std::string bytes;
        bool present;
        const char* message;
        const char* reason;
    } cases[] = {
        {"tech.spr", "", false, "Editor sprite load error", "data/tech.spr: missing"},
        {"tech.spr", "", true, "Editor sprite load error", "data/tech.spr: empty"},
        {"tech.spr", bank, true, "Editor sprite load error",
         "data/tech.spr: too short at byte 22: frame 1's picture (from byte 16) runs past the end"},
        {"qarn.pal", "", false, "Palette load error (QARN.PAL)", "data/qarn.pal: missing"},
        {"qarn.pal", std::string(767, '\0'), true, "Palette load error (QARN.PAL)",
         "data/qarn.pal: too short at byte 767: a palette takes 768 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        resetEditorAndHost();
        // The game data is written afresh each round because the previous case removed or replaced
        // one of its files.
        ASSERT_TRUE(writeGameData(folder.path()));
        removeFile(std::string("data/") + c.file);
        if (c.present) writeBytes(std::string("data/") + c.file, c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(startAndQuit(), exitStatusStartupFailed);
        std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_EQ(simMessageBoxes().size(), 1u);
        // The box keeps its short text; the file and the reason appear only on standard error, on
        // the line below the message.
        EXPECT_EQ(simMessageBoxes()[0].text, c.message) << "the box says what it always said";
        EXPECT_NE(errors.find(std::string("QARN Editor: ") + c.message + "\nQARN Editor: " + c.reason + "\n"),
                  std::string::npos)
            << errors;
    }
}

// A longer palette is not an error: the run ends with status 0, no box is shown, and only a
// warning names the size.
TEST_F(Startup, ALongerPaletteIsTakenWithAWarningNamingItsSize) {
    writeBytes("data/qarn.pal", std::string(1000, '\1'));
    testing::internal::CaptureStderr();
    EXPECT_EQ(startAndQuit(), exitStatusOk);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(simMessageBoxes().empty());
    EXPECT_NE(errors.find(
                  "qarn-editor: warning: data/qarn.pal is 1000 bytes long, not 768: its first 768 are used"),
              std::string::npos)
        << errors;
}

// With no window there is nothing to show a box on, so the run fails with no message box at all.
TEST_F(Startup, NoWindowStopsWithoutAMessage) {
    simFailWindowCreation(true);
    EXPECT_EQ(startAndQuit(), exitStatusStartupFailed);
    EXPECT_TRUE(simMessageBoxes().empty());
}

// startEditor is used so that the display state can be read before the exit hook clears it; the
// hook is then called by hand.
TEST_F(Startup, WithoutConfigurationItIsFullScreenWithThreeBuffers) {
    removeFile("qarn.cfg");
    quitAtFrame(3);
    EXPECT_EQ(startEditor(), exitStatusOk);
    EXPECT_EQ(display.fullScreenActive, 1);
    EXPECT_EQ(display.useDirectDraw, 1);
    EXPECT_EQ(display.bufferCount, 3);
    platformExitHook();
}

// With the driver library refused, set-up falls back to the blit path without telling the user.
// The flags then carry the data folder's scale mode plus noDirectDraw, in place of triple
// buffering.
TEST_F(Startup, WithoutTheDriverItFallsBackToTheBlitPathSilently) {
    simFailDisplayCall(SimDisplayCall::driverLibrary, true);
    quitAtFrame(3);
    EXPECT_EQ(startEditor(), exitStatusOk);
    EXPECT_TRUE(simMessageBoxes().empty());
    EXPECT_EQ(display.useDirectDraw, 0);
    EXPECT_EQ(display.fullScreenActive, 0);
    EXPECT_EQ(display.lastFlags, uint32_t(0x02 | noDirectDraw)); // the data folder's scale mode 2
    EXPECT_TRUE(frameBuffer.ready);
    platformExitHook();
}

// The error box appears only when the blit path fails too, after the driver has already failed.
TEST_F(Startup, BothSetupsFailingStopsWithItsMessage) {
    simFailDisplayCall(SimDisplayCall::driverLibrary, true);
    simFailDisplayCall(SimDisplayCall::windowDC, true);
    EXPECT_EQ(startAndQuit(), exitStatusStartupFailed);
    ASSERT_EQ(simMessageBoxes().size(), 1u);
    EXPECT_EQ(simMessageBoxes()[0].title, "QARN Editor");
    EXPECT_EQ(simMessageBoxes()[0].text, "Graphics init error!");
    EXPECT_FALSE(frameBuffer.ready);
}

// Renames the folder, the palette and a sprite bank into other spellings; loading still succeeds
// because the lookup matches names regardless of case.
TEST_F(Startup, DataPathsMatchIgnoringCase) {
    // Data copied from a system whose names are in capitals still loads.
    std::rename("data", "DATA");
    std::rename("DATA/qarn.pal", "DATA/QARN.PAL");
    std::rename("DATA/editor.spr", "DATA/Editor.Spr");
    EXPECT_EQ(startAndQuit(), exitStatusOk);
    EXPECT_TRUE(simMessageBoxes().empty());
}

TEST_F(Startup, PointerIsDrawnAtTheCentre) {
    quitAtFrame(3);
    EXPECT_EQ(startEditor(), exitStatusOk);
    ASSERT_TRUE(frameBuffer.ready);
    EXPECT_EQ(editor.cursorX, 160);
    EXPECT_EQ(editor.cursorY, 100);
    // The last picture holds the pointer's pixels around (160, 100) on the cleared background.
    spriteFrameInfo(spriteRef(editorSlot, 1));
    int32_t left = 160 - frameMetrics.hotX, top = 100 - frameMetrics.hotY;
    int inked = 0;
    for (int32_t y = top; y < top + frameMetrics.height; y++)
        for (int32_t x = left; x < left + frameMetrics.width; x++)
            if (frameBuffer.pixels[y * 320 + x] > 1) inked++;
    // More than 4 inked pixels inside the box shows the pointer was drawn there and not just one
    // stray pixel.
    EXPECT_GT(inked, 4);
    platformExitHook();
}

} // namespace
