/*
 * Puts the whole editor back to its start-up values, module by module, so that tests can run many
 * scenarios in one process. The platform goes first, then drawing, then the mission and the shell,
 * and every editing mode last through resetEditors. Each call resets only the state its own module
 * keeps.
 */
#include "shell/editor_process.h"

#include "editor/cell_access.h"
#include "editor/editor_state.h"
#include "layers/block_info_editor.h"
#include "layers/layer_options_page.h"
#include "layers/map_selection.h"
#include "mission/mission.h"
#include "mission/mission_files.h"
#include "objects/closet_editor.h"
#include "objects/exact_actor_editor.h"
#include "objects/lift_editor.h"
#include "objects/location_index.h"
#include "objects/message_editor.h"
#include "objects/parameter_editor.h"
#include "objects/random_bits.h"
#include "objects/random_location_editor.h"
#include "objects/stairs_editor.h"
#include "platform/atomic_file.h"
#include "platform/display.h"
#include "platform/ending.h"
#include "platform/frame_buffer.h"
#include "platform/input.h"
#include "platform/palette.h"
#include "platform/shown_picture.h"
#include "platform/window.h"
#include "render/block_set.h"
#include "render/primitives.h"
#include "render/sprites.h"
#include "render/text.h"
#include "shell/edit_history.h"
#include "shell/main_loop.h"
#include "shell/mission_commands.h"
#include "shell/startup.h"
#include "shell/window_title.h"

void resetEditorProcess() {
    // Platform: what the display, the window, the ending and the input steps keep.
    resetDisplayState();
    resetFrameBuffer();
    resetWindowState();
    resetEnding();
    resetInputState();
    resetPaletteState();
    resetShownPicture();
    resetAtomicFileCalls();
    resetTemporaryNames();
    // Drawing: the clip window, the loaded banks and block set, the text pen.
    resetClipState();
    // Frees every loaded bank and the slot table; the next loadSpriteBank allocates 256 slots
    // again.
    resetSpriteBanks();
    resetText();
    resetBlockSet();
    // The mission and the shell.
    initialiseMission();
    resetMissionFileBuffer();
    resetStartup();
    resetMissionCommands();
    // Empties the undo history, gives its memory back and leaves no step open or restart pending.
    resetEditHistory();
    resetWindowTitle();
    resetMainLoopHooks();
    resetEditors();
}

// Resets the editing modes' own state alone, leaving the platform, drawing and the mission as they
// are.
void resetEditors() {
    resetEditorState();
    resetLayerEditState();
    resetMapSelection();
    resetLayerOptions();
    resetBlockInfoEditor();
    resetExactActorEditor();
    resetRandomLocationEditor();
    resetRandomLocationIndex();
    resetStairsEditor();
    resetClosetEditor();
    resetLiftEditor();
    resetParameterEditor();
    resetMessageEditor();
    resetRandomBits();
}
