/*
 * Builds scenario scripts as ScriptStep tables and plays them. keys and typed space their steps
 * two passes apart. ScriptBuilder keeps a running pass and pointer position while the user's
 * actions are appended in order. runScript turns each step into queued host input before starting
 * the editor. Both track the pointer as an absolute position starting at (160, 100), so
 * runScript's relative moves reproduce the built positions only when the steps keep the order they
 * were built in.
 */
#include "tests/support/script_steps.h"

#include "platform/scan_codes.h"
#include "shell/startup.h"
#include "tests/support/scenario.h"

#include <algorithm>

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

void ScriptBuilder::keys(std::initializer_list<int32_t> scanCodes) {
    for (int32_t code : scanCodes) key(code);
}

void ScriptBuilder::key(int32_t scanCode, int32_t times) {
    for (int32_t i = 0; i < times; i++, frame += 2) steps.push_back(::key(frame, scanCode));
}

void ScriptBuilder::typed(const std::string& characters) {
    for (char c : characters) {
        steps.push_back(::type(frame, c));
        frame += 2;
    }
}

void ScriptBuilder::enter() {
    steps.push_back(::key(frame, keyEnter));
    frame += 2;
}

void ScriptBuilder::ctrlKey(int32_t scanCode, bool shift) {
    steps.push_back(::ctrlKey(frame, scanCode, shift));
    // Four passes, one more than the three the keys are held, so the next step finds every key
    // released.
    frame += 4;
}

void ScriptBuilder::pointAt(int32_t cellX, int32_t cellY) {
    pointAtPixel(cellX * 16 + 8, cellY * 16 + 8);
}

void ScriptBuilder::pointAtPixel(int32_t x, int32_t y) {
    // Each step moves at most 90 pixels per axis, one pass per step: from (160, 100) to (8, 8) the
    // pointer goes to (70, 10) in one pass and reaches (8, 8) in the next.
    constexpr int32_t longestMove = 90; // less than half the window either way
    while (pointerX != x || pointerY != y) {
        pointerX += std::clamp(x - pointerX, -longestMove, longestMove);
        pointerY += std::clamp(y - pointerY, -longestMove, longestMove);
        steps.push_back(::pointAtPixel(frame++, pointerX, pointerY));
    }
    // One more pass after arriving, so the next step comes a pass after the last move.
    frame++;
}

void ScriptBuilder::leftClick() {
    steps.push_back(::leftClick(frame));
    frame += 2;
}

void ScriptBuilder::rightClick() {
    steps.push_back(::rightClick(frame));
    frame += 2;
}

void ScriptBuilder::holdLeft() {
    steps.push_back(::holdLeft(frame));
    frame += 2;
}

void ScriptBuilder::releaseLeft() {
    steps.push_back(::releaseLeft(frame));
    frame += 2;
}

int runScript(const std::vector<ScriptStep>& steps, int32_t passesAfter) {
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
        case ScriptStep::pointAt:
        case ScriptStep::pointAtPixel: {
            const bool cell = step.kind == ScriptStep::pointAt;
            // A cell's centre is 16 times its index plus 8: cell (10, 6) is pixel (168, 104).
            int32_t x = cell ? step.a * 16 + 8 : step.a, y = cell ? step.b * 16 + 8 : step.b;
            // The host takes relative moves, so each target becomes a delta from the position
            // queued before it, in the order of the vector.
            moveMouse(step.frame, x - pointerX, y - pointerY);
            pointerX = x;
            pointerY = y;
            break;
        }
        case ScriptStep::type:
            typeChar(step.frame, uint8_t(step.a));
            break;
        case ScriptStep::ctrlKey:
            pressCtrlKey(step.frame, step.a, step.b != 0);
            break;
        }
    }
    // The quit comes passesAfter passes after the pass that follows the last step; with the
    // default of 1, steps ending at pass 20 quit at pass 22.
    quitAtFrame(last + 1 + passesAfter);
    // Unlike runEditor, this runs no exit hook, so the frame buffer keeps the last picture.
    return startEditor();
}
