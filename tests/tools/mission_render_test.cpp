// qarn-mission render: the picture holds, pixel for pixel, what the editor's own frame shows of the
// same layers and objects at any view; scaling repeats pixels; broken input is refused.
#include "editor/editor_state.h"
#include "mission/actor_types.h"
#include "mission/mission_files.h"
#include "platform/frame_buffer.h"
#include "render/sprites.h"
#include "shell/main_loop.h"
#include "tests/tools/mission_tool_fixture.h"
#include "tools/mission_tool/commands.h"
#include "tools/png/indexed_png.h"

#include <gtest/gtest.h>

namespace {

class MissionRender : public ::testing::Test {
  protected:
    void SetUp() override {
        resetEditorAndHost();
        ASSERT_TRUE(writeGameData(folder.path(), false, 0));
    }
    void TearDown() override { resetEditorAndHost(); }

    PngPicture render(const RenderOptions& options) {
        CommandResult result =
            runCaptured([&](std::FILE*, std::FILE* err) { return runRender(options, err); });
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, ""); // no progress where the output is no terminal
        PngPicture picture;
        std::string error;
        EXPECT_TRUE(readPng(options.output.c_str(), &picture, uint64_t(1) << 26, &error)) << error;
        return picture;
    }
    WorkingFolder folder;
};

// The editor in mode `mode`, its view at (viewX, viewY), draws a pass; the picture's pixels at the
// same place must match wherever the mode's texts and the pointer are not.
void expectEditorFrameMatches(const PngPicture& picture, int32_t mode, int32_t viewX, int32_t viewY) {
    resetEditorAndHost();
    ASSERT_EQ(loadEditorSpriteBanks("data\\"), editorSpriteBankCount);
    ASSERT_TRUE(loadMissionFiles("DEMO"));
    ASSERT_TRUE(createFrameBuffer(320, 200, nullptr));
    editor.mode = EditorMode(mode);
    editor.viewX = viewX;
    editor.viewY = viewY;
    editor.cursorX = 319; // the pointer in the corner, away from the compared area
    editor.cursorY = 199;
    drawPicture();
    ASSERT_TRUE(picture.indexed);
    int64_t differing = 0;
    // Left of the mode's texts at x 220 on, between its top lines and the status lines at y 170.
    for (int32_t y = 32; y < 160; y++)
        for (int32_t x = 0; x < 216; x++) {
            uint8_t editorPixel = frameBuffer.pixels[size_t(y) * frameBuffer.width + size_t(x)];
            uint8_t picturePixel = picture.indices[size_t(y + viewY) * picture.width + size_t(x + viewX)];
            differing += editorPixel != picturePixel;
        }
    EXPECT_EQ(differing, 0) << "mode " << mode << " view " << viewX << ", " << viewY;
}

TEST_F(MissionRender, PixelsEqualTheEditorsOwnFrame) {
    struct Case {
        const char* overlay;
        int32_t mode;
    } cases[] = {{"actors", 2}, {"random", 3}, {"stairs", 4}};
    // Views that cross the boundary between two bands of the picture (256 pixels) and the map's corner.
    const int32_t views[][2] = {{0, 0}, {100, 180}, {272, 216}};
    for (const Case& c : cases) {
        RenderOptions options;
        options.mission = "missions/DEMO";
        options.output = std::string("demo-") + c.overlay + ".png";
        options.overlays = {c.overlay};
        PngPicture picture = render(options);
        ASSERT_EQ(picture.width, 37u * 16);
        ASSERT_EQ(picture.height, 26u * 16);
        for (const auto& view : views) expectEditorFrameMatches(picture, c.mode, view[0], view[1]);
    }
}

TEST_F(MissionRender, ScaleRepeatsEveryPixelAndLayersChooseWhatIsDrawn) {
    RenderOptions options;
    options.mission = "missions/DEMO";
    options.output = "one.png";
    options.overlays = {"actors", "random", "stairs", "closets", "lifts", "flags"};
    PngPicture one = render(options);
    options.output = "three.png";
    options.scale = 3;
    PngPicture three = render(options);
    ASSERT_EQ(three.width, one.width * 3);
    ASSERT_EQ(three.height, one.height * 3);
    int64_t differing = 0;
    for (uint32_t y = 0; y < three.height; y++)
        for (uint32_t x = 0; x < three.width; x++)
            differing +=
                three.indices[size_t(y) * three.width + x] != one.indices[size_t(y / 3) * one.width + x / 3];
    EXPECT_EQ(differing, 0);

    // Layer 2 alone leaves its empty cells at colour 0, where layers 1 and 2 show the floor.
    options.output = "second.png";
    options.scale = 1;
    options.layers = {2};
    options.overlays = {};
    PngPicture second = render(options);
    options.layers = {1, 2};
    options.output = "both.png";
    PngPicture both = render(options);
    int64_t emptyInSecond = 0, emptyInBoth = 0;
    for (size_t i = 0; i < second.indices.size(); i++) {
        emptyInSecond += second.indices[i] == 0;
        emptyInBoth += both.indices[i] == 0;
    }
    EXPECT_GT(emptyInSecond, emptyInBoth + 1000);
}

TEST_F(MissionRender, RefusesWhatItCannotDraw) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        RenderOptions options;
        const char* message;
    };
    RenderOptions noBlocks;
    noBlocks.mission = "missions/NOBLK";
    noBlocks.output = "x.png";
    RenderOptions noLayer;
    noLayer.mission = "missions/DEMO";
    noLayer.output = "x.png";
    noLayer.layers = {3};
    RenderOptions noData;
    noData.mission = "missions/DEMO";
    noData.output = "x.png";
    noData.data = "nowhere";
    const Case cases[] = {
        {"no block set",
         [] {
             // A map that names a block set that is not there either.
             std::string map = fileBytes("missions/DEMO.map");
             map.replace(0, 8, std::string("NONE.BLK", 8));
             writeBytes("missions/NOBLK.map", map);
             writeBytes("missions/NOBLK.mis", fileBytes("missions/DEMO.mis"));
         },
         noBlocks, "missions/NOBLK.blk cannot be opened, nor missions/NONE.BLK, the block set its map names"},
        {"an absent layer", [] {}, noLayer, "absent"},
        {"no palette", [] {}, noData, "nowhere/qarn.pal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        CommandResult result =
            runCaptured([&](std::FILE*, std::FILE* err) { return runRender(c.options, err); });
        EXPECT_EQ(result.status, exitFailed);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(fileBytes("x.png"), "");
    }
}

} // namespace
