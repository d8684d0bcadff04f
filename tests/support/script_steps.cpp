#include "tests/support/script_steps.h"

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
        case ScriptStep::pointAt: {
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
    quitAtFrame(last + 1 + passesAfter);
    return startEditor();
}
