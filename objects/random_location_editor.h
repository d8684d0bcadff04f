#pragma once
// The random actor editor (mode 3).
void editRandomLocations();
void drawRandomLocationOverlay();
