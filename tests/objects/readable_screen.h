#pragma once
// Sprite banks whose drawings can be read back from the frame buffer, for the object editors' tests:
// every glyph of the font is one pixel of colour frame + 1 on the pen position (glyphs advance by one
// column), every frame f of "editor.spr" one pixel of colour 100 + f and every frame f of
// "closet.spr" one pixel of colour 200 + f, each on its drawing point. Only the row marker (editor
// frame 4), which is drawn left of the picture at x = -6, has its pixel 8 columns right of its
// drawing point, so that it can be seen.
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

constexpr int32_t editorPictureColour = 100; // + frame
constexpr int32_t closetPictureColour = 200; // + frame
constexpr int32_t rowMarkerShift = 8;

// Writes data/smallfnt.spr, data/editor.spr and data/closet.spr into folder, over the game data's.
void writeReadableBanks(const std::string& folder);
// Loads them into slots 0, 9 and 12 and makes a 320 x 200 frame buffer cleared to 0, for calling an
// overlay directly.
bool loadReadableBanks(const std::string& folder);

using ScreenPoint = std::pair<int32_t, int32_t>; // x, y

// Every line of text in the frame buffer, by the position of its first glyph.
std::map<ScreenPoint, std::string> screenTexts();
// The text whose first glyph is at (x, y); empty when none.
std::string textAt(int32_t x, int32_t y);
// Every frame of one bank in the frame buffer (colourBase is editorPictureColour or
// closetPictureColour), by its position.
std::map<ScreenPoint, int32_t> screenPictures(int32_t colourBase);

// One step of a scenario script, taken by pass `frame` of the main loop.
struct ScriptStep {
    enum Kind { key, left, right, holdLeft, releaseLeft, pointAt, type } kind;
    int32_t frame;
    int32_t a = 0, b = 0;
};
inline ScriptStep key(int32_t frame, int32_t scanCode) {
    return {ScriptStep::key, frame, scanCode};
}
inline ScriptStep leftClick(int32_t frame) {
    return {ScriptStep::left, frame};
}
inline ScriptStep rightClick(int32_t frame) {
    return {ScriptStep::right, frame};
}
inline ScriptStep holdLeft(int32_t frame) {
    return {ScriptStep::holdLeft, frame};
}
inline ScriptStep releaseLeft(int32_t frame) {
    return {ScriptStep::releaseLeft, frame};
}
// The pointer onto the centre of cell (cellX, cellY) of the unscrolled view.
inline ScriptStep pointAt(int32_t frame, int32_t cellX, int32_t cellY) {
    return {ScriptStep::pointAt, frame, cellX, cellY};
}
inline ScriptStep type(int32_t frame, char character) {
    return {ScriptStep::type, frame, uint8_t(character)};
}
// The keys one after another, each in its own pass, from the given pass on every second pass.
std::vector<ScriptStep> keys(int32_t firstFrame, const std::vector<int32_t>& scanCodes);
std::vector<ScriptStep> typed(int32_t firstFrame, const std::string& characters);

// Queues the steps (the pointer starts on (160, 100), cell (10, 6)), quits passesAfter passes after
// the last one and runs the editor up to there without shutting it down, so the frame buffer still
// holds the last picture. With passesAfter 0 the last step's pass is the last one drawn, as a view an
// editor moved is drawn before the main loop clamps it in the next pass. Gives start-up's exit status.
int runScript(const std::vector<ScriptStep>& steps, int32_t passesAfter = 1);
// The steps of several lists in one.
std::vector<ScriptStep> joined(std::initializer_list<std::vector<ScriptStep>> lists);

// The editor on our own game data with the readable banks in place of the font, the editor's markers
// and the closet pictures. Each case of a table starts with resetEditorProcess().
class ObjectEditorScenario : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    WorkingFolder folder;
};
