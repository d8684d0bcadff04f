#pragma once
// The parameter editor (mode 7).
void editParameters();
void drawParameterOverlay();
