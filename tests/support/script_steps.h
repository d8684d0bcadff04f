#pragma once
// Scenario scripts as tables: the steps of a case, each taken by a given pass of the main loop.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// One step of a scenario script, taken by pass `frame` of the main loop.
struct ScriptStep {
    enum Kind { key, left, right, holdLeft, releaseLeft, pointAt, pointAtPixel, type, ctrlKey } kind;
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
// The pointer onto pixel (x, y) of the picture.
inline ScriptStep pointAtPixel(int32_t frame, int32_t x, int32_t y) {
    return {ScriptStep::pointAtPixel, frame, x, y};
}
inline ScriptStep type(int32_t frame, char character) {
    return {ScriptStep::type, frame, uint8_t(character)};
}
// A letter key pressed with Ctrl held (and Shift, with shift): as a keyboard sends it, Ctrl goes down
// first, the letter's key-down comes with the control character it types (1 to 26), and both keys
// are let go three passes later (a ScriptBuilder goes on four passes later).
inline ScriptStep ctrlKey(int32_t frame, int32_t scanCode, bool shift = false) {
    return {ScriptStep::ctrlKey, frame, scanCode, shift ? 1 : 0};
}
// The keys one after another, each in its own pass, from the given pass on every second pass.
std::vector<ScriptStep> keys(int32_t firstFrame, const std::vector<int32_t>& scanCodes);
std::vector<ScriptStep> typed(int32_t firstFrame, const std::string& characters);
// The steps of several lists in one.
std::vector<ScriptStep> joined(std::initializer_list<std::vector<ScriptStep>> lists);

// A script written in the order the user acts, each step two passes after the one before (a key or a
// click is let go in the pass after it, so the next one is fresh). A long way for the pointer is gone
// in several passes: the held cursor is kept inside the window, so one large move would stop at its edge.
struct ScriptBuilder {
    std::vector<ScriptStep> steps;
    int32_t frame = 3;
    int32_t pointerX = 160, pointerY = 100;

    void keys(std::initializer_list<int32_t> scanCodes);
    void key(int32_t scanCode, int32_t times = 1);
    void typed(const std::string& characters); // each typed on the keys that type it
    void enter();                              // the Enter key, which types its character 13
    void ctrlKey(int32_t scanCode, bool shift = false);
    void pointAt(int32_t cellX, int32_t cellY);
    void pointAtPixel(int32_t x, int32_t y);
    void leftClick();
    void rightClick();
    void holdLeft();
    void releaseLeft();
};

// Queues the steps (the pointer starts on (160, 100), cell (10, 6)), quits passesAfter passes after
// the last one and runs the editor up to there without shutting it down, so the frame buffer still
// holds the last picture. With passesAfter 0 the last step's pass is the last one drawn, as a view an
// editor moved is drawn before the main loop clamps it in the next pass. Gives start-up's exit status.
int runScript(const std::vector<ScriptStep>& steps, int32_t passesAfter = 1);
