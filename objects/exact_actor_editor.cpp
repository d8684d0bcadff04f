#include "objects/exact_actor_editor.h"

#include "layers/help_pages.h"

void editExactActors() {
    // attaches later
    offerHelpPage(exactActorEditorMode);
}

void drawExactActorOverlay() {
    // attaches later
}
