#pragma once
// The block-info editor (mode 1).
void blockInfoEditorFrame();
void drawBlockInfoOverlay();
