#include "objects/exact_actor_editor.h"

void editExactActors() {
    // attaches later
}

void drawExactActorOverlay() {
    // attaches later
}
