#pragma once
// Requests a test makes beside the SDL host on a real X server, so that the server refuses them as it
// refuses a window manager's vanished frame or a window destroyed from outside. Linked into the host's
// tests only, never into the editor.

// The editor's own X window; 0 when the host has none or its display is not X11.
unsigned long x11ProbeEditorWindow();
// The id of a window another client made and destroyed again: it names nothing any more.
unsigned long x11ProbeVanishedWindow();
// Asks, on the editor's own connection, where the window lies and what it is, and waits for the
// answers (or the refusals, which reach the host's handler).
void x11ProbeAskAbout(unsigned long window);
// Destroys the editor's window from another client; false when no other connection can be had.
bool x11ProbeDestroyFromOutside();
