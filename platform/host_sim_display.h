#pragma once
// The simulated display driver and device contexts: the desktop, the mode list, injectable
// failures and the pictures that reach the screen.

void simResetDisplay();
