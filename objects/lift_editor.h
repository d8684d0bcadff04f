#pragma once
// The lift editor (mode 6).
void editLifts();
void drawLiftOverlay();
