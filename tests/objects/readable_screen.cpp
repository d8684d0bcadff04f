/*
 * Test helpers for object editor screens that draw through fixture sprite banks, where every frame
 * is one coloured pixel. screenTexts and textAt map glyph colours back to characters, and
 * screenPictures maps picture colours back to frame numbers. ScriptStep lists are expanded into
 * simulated input at given passes, and then runScript starts the editor. ObjectEditorScenario
 * writes the game data and the readable banks before each test.
 */
#include "tests/objects/readable_screen.h"

#include "platform/frame_buffer.h"
#include "render/sprites.h"
#include "shell/startup.h"
#include "tests/support/fixture_files.h"

#include <algorithm>

namespace {

constexpr int32_t fontFrames = 64;
constexpr int32_t editorFrames = 23;
constexpr int32_t closetFrames = 10;
constexpr int32_t rowMarkerFrame = 4;

std::vector<Picture> onePixelFrames(int32_t count, int32_t colourBase) {
    std::vector<Picture> frames;
    for (int32_t f = 1; f <= count; f++) frames.push_back(solidPicture(1, 1, uint8_t(colourBase + f)));
    return frames;
}

std::vector<Picture> editorBank() {
    // Frame 4 is then replaced by a picture rowMarkerShift + 1 pixels wide whose pixels are all
    // transparent except the last. Its one visible pixel therefore lands rowMarkerShift columns to
    // the right of where the marker is drawn.
    std::vector<Picture> frames = onePixelFrames(editorFrames, editorPictureColour);
    Picture& marker = frames[rowMarkerFrame - 1];
    marker = solidPicture(rowMarkerShift + 1, 1, uint8_t(editorPictureColour + rowMarkerFrame));
    std::fill(marker.pixels.begin(), marker.pixels.end() - 1, transparentPixel);
    return frames;
}

// Each glyph is its pixel and a blank column, so that with the font's spacing of -1 it advances by one.
std::vector<Picture> fontBank() {
    std::vector<Picture> glyphs;
    for (int16_t f = 1; f <= fontFrames; f++)
        glyphs.push_back({2, 1, 0, 0, {int16_t(f + 1), transparentPixel}});
    return glyphs;
}

char glyphCharacter(int32_t frame) {
    return char(frame <= 32 ? frame + 63 : frame - 1);
}

void writeBanksInto(const std::string& directory) {
    writeBytes(directory + "/smallfnt.spr", encodeSpriteBank(fontBank()));
    writeBytes(directory + "/editor.spr", encodeSpriteBank(editorBank()));
    writeBytes(directory + "/closet.spr",
               encodeSpriteBank(onePixelFrames(closetFrames, closetPictureColour)));
}

} // namespace

void writeReadableBanks(const std::string& folder) {
    // The banks go into the data subfolder, where the editor's own start-up finds them.
    // loadReadableBanks instead writes them straight into the folder and loads them itself.
    writeBanksInto(folder + "/data");
}

bool loadReadableBanks(const std::string& folder) {
    writeBanksInto(folder);
    // The && chain stops at the first failure, so a failed bank load also skips creating the frame
    // buffer.
    return loadSpriteBank(fontSlot, (folder + "/smallfnt.spr").c_str()) &&
           loadSpriteBank(closetSlot, (folder + "/closet.spr").c_str()) &&
           loadSpriteBank(editorSlot, (folder + "/editor.spr").c_str()) &&
           createFrameBuffer(320, 200, nullptr);
}

std::map<ScreenPoint, std::string> screenTexts() {
    std::map<ScreenPoint, std::string> texts;
    for (int32_t y = 0; y < int32_t(frameBuffer.height); y++) {
        int32_t first = -1;
        std::string text;
        // The extra column past the edge reads as colour 0 and closes a run that ends at the
        // border.
        for (int32_t x = 0; x <= int32_t(frameBuffer.width); x++) {
            int32_t colour =
                x < int32_t(frameBuffer.width) ? frameBuffer.pixels[y * frameBuffer.width + x] : 0;
            bool glyph = colour >= 2 && colour <= fontFrames + 1;
            if (glyph) {
                if (first < 0) first = x;
                text += glyphCharacter(colour - 1);
            } else if (first >= 0) {
                texts[{first, y}] = text;
                first = -1;
                text.clear();
            }
        }
    }
    return texts;
}

std::string textAt(int32_t x, int32_t y) {
    auto texts = screenTexts();
    // Each call rescans the whole frame buffer. It returns an empty string when no run starts
    // exactly at (x, y).
    auto found = texts.find({x, y});
    return found == texts.end() ? "" : found->second;
}

std::map<ScreenPoint, int32_t> screenPictures(int32_t colourBase) {
    std::map<ScreenPoint, int32_t> pictures;
    for (int32_t y = 0; y < int32_t(frameBuffer.height); y++)
        for (int32_t x = 0; x < int32_t(frameBuffer.width); x++) {
            int32_t colour = frameBuffer.pixels[y * frameBuffer.width + x];
            // Colours from colourBase + 1 to colourBase + 99 map to frames 1..99. Every matching
            // pixel gets its own entry, so a wide picture yields several points.
            if (colour > colourBase && colour <= colourBase + 99) pictures[{x, y}] = colour - colourBase;
        }
    return pictures;
}

std::vector<ScriptStep> keys(int32_t firstFrame, const std::vector<int32_t>& scanCodes) {
    std::vector<ScriptStep> steps;
    for (size_t i = 0; i < scanCodes.size(); i++)
        steps.push_back(key(firstFrame + 2 * int32_t(i), scanCodes[i]));
    return steps;
}

std::vector<ScriptStep> typed(int32_t firstFrame, const std::string& characters) {
    std::vector<ScriptStep> steps;
    for (size_t i = 0; i < characters.size(); i++)
        steps.push_back(type(firstFrame + 2 * int32_t(i), characters[i]));
    return steps;
}

std::vector<ScriptStep> joined(std::initializer_list<std::vector<ScriptStep>> lists) {
    std::vector<ScriptStep> steps;
    for (const auto& list : lists) steps.insert(steps.end(), list.begin(), list.end());
    return steps;
}

int runScript(const std::vector<ScriptStep>& steps, int32_t passesAfter) {
    // The pointer is assumed to start at (160, 100). Moves are relative, so the last position is
    // tracked.
    int32_t pointerX = 160, pointerY = 100, last = 0;
    for (const ScriptStep& step : steps) {
        last = std::max(last, step.frame);
        switch (step.kind) {
        case ScriptStep::key:
            pressKey(step.frame, step.a);
            break;
        case ScriptStep::left:
            clickButton(step.frame, 1);
            break;
        case ScriptStep::right:
            clickButton(step.frame, 2);
            break;
        case ScriptStep::holdLeft:
            simButtonDown(msAtFrame(step.frame), 1);
            break;
        case ScriptStep::releaseLeft:
            simButtonUp(msAtFrame(step.frame), 1);
            break;
        case ScriptStep::pointAt: {
            // Cell (a, b) is aimed at its centre pixel. Cell (2, 3) is (40, 56), so from the start
            // the move is (-120, -44).
            int32_t x = step.a * 16 + 8, y = step.b * 16 + 8;
            moveMouse(step.frame, x - pointerX, y - pointerY);
            pointerX = x;
            pointerY = y;
            break;
        }
        case ScriptStep::type:
            typeChar(step.frame, uint8_t(step.a));
            break;
        }
    }
    // Quitting comes passesAfter passes after the latest step. An empty script quits at pass 1 +
    // passesAfter.
    quitAtFrame(last + 1 + passesAfter);
    return startEditor();
}

void ObjectEditorScenario::SetUp() {
    resetEditorProcess();
    ASSERT_TRUE(writeGameData(folder.path(), false, 0)); // the smallest window: quicker to capture
    // The readable banks overwrite the font, editor and closet banks that writeGameData put in the
    // data folder.
    writeReadableBanks(folder.path());
}

void ObjectEditorScenario::TearDown() {
    resetEditorProcess();
}
