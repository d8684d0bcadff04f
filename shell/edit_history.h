#pragma once
// The undo history as a designer sees it: which passes of the main loop make one step, and the keys
// Ctrl+Z (undo), Ctrl+Y and Ctrl+Shift+Z (redo), which no mode sees. A stroke with a mouse button held
// is one step, a key press is one step, a closet name or a text line typed until Enter (or until the
// mode changes) is one step, and the layer options page from O to Enter or Esc is one step (it runs
// inside one pass). The mission is compared with the history's shadow only when a step closes.
#include <cstdint>

// Run once the pass has taken its key and the mouse: undoes or redoes on a pending Ctrl command, and
// notes what the pass brings (input, the line being typed) to tell later where its step ends.
void historyBeforeEditing();
// Run after the mode's handler: closes the step when it has ended, and brings the title up to date.
void historyAfterEditing();

// What is open becomes a step now (before a save, so that a step never spans one).
void closeEditStep();
// A load replaced the mission: the history is emptied and starts again from the mission loaded, at
// the end of the pass, so that nothing the pass does after the load becomes a step of its own.
void restartEditHistory();

// Start-up values, the history emptied and its memory given back; for tests that run many scenarios.
void resetEditHistory();
