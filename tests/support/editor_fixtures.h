#pragma once
// The fixtures the editor's tests start from. Each runs in a fresh working folder and starts and ends
// with every process-wide state at its start-up values; a table of cases that runs the editor once
// per case calls resetEditorAndHost() before each.
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

class EditorProcessTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    WorkingFolder folder;
};

// The whole editor on our own game data as the datakit writes it.
class GameDataScenario : public EditorProcessTest {
  protected:
    void SetUp() override;
};

// The whole editor on the readable game data (tests/support/readable_banks.h), so its pictures read
// back as texts and one-pixel pictures.
class ReadableScenario : public EditorProcessTest {
  protected:
    void SetUp() override;
};

// An overlay or page drawn by calling it directly, onto the readable screen.
class ReadableScreenTest : public EditorProcessTest {
  protected:
    void SetUp() override;
};
