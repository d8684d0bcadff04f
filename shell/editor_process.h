#pragma once
// The editor's process-wide states, all put back at once.

// Puts every process-wide state of the editor back to its start-up values: the mission (its buffers
// kept), the editor and every editor's own state, the main loop's hooks, the undo history and the window
// title, the drawing state, the display, window, input and palette state, the atomic file calls and the
// temporary names' counter. Loaded data (sprite banks, the block set, the frame buffer) and the mission file
// buffer are released. The host behind platform/host.h keeps its own state.
void resetEditorProcess();

// Puts the interface state of the frame and of every editor back (the mode, the view, selections, each
// editor's rows and choices), leaving the mission and everything else as it is.
void resetEditors();
