/*
 * Fixtures that start and end each editor test with resetEditorAndHost(); the scenario fixtures
 * then write our own or the readable game data, or load the readable screen, failing SetUp when
 * that fails.
 */
#include "tests/support/editor_fixtures.h"

#include "tests/support/readable_banks.h"

void EditorProcessTest::SetUp() {
    resetEditorAndHost();
}

void EditorProcessTest::TearDown() {
    resetEditorAndHost();
}

void GameDataScenario::SetUp() {
    EditorProcessTest::SetUp();
    ASSERT_TRUE(writeGameData(folder.path()));
}

void ReadableScenario::SetUp() {
    EditorProcessTest::SetUp();
    ASSERT_TRUE(writeReadableGameData(folder.path()));
}

void ReadableScreenTest::SetUp() {
    EditorProcessTest::SetUp();
    ASSERT_TRUE(loadReadableScreen(folder.path()));
}
