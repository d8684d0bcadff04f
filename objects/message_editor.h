#pragma once
// The message editor (mode 8).
void editTexts();
void drawTextOverlay();
