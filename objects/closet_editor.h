#pragma once
// The network closet editor (mode 5).
void editClosets();
void drawClosetOverlay();
extern bool closetNameEditing;
