#pragma once
// The simulated host: deterministic stand-ins for the seam, driven by tests. Messages are queued
// with the virtual millisecond at which they become visible; sleeping advances the virtual clock.
// The display driver and device-context stand-ins have their controls in host_sim_display.h.
#include "platform/host.h"
#include <cstdint>
#include <string>
#include <vector>

struct SimMessageBox {
    std::string title;
    std::string text;
};

struct SimWindow {
    bool exists;
    bool shown;
    HostWindowStyle style;
    int32_t x, y, width, height; // outer rectangle
    std::string name;            // given at creation
    std::string title;           // the caption now: the name until the editor sets another
    int32_t createCount;
    int32_t destroyCount;
};

// Puts the whole simulated host back to its start-up values (clock 0, empty queue, no window,
// desktop and modes as in host_sim_display.h's defaults).
void simReset();

// ---- Clock ----
uint32_t simNow();
void simSetClock(uint32_t milliseconds);
const std::vector<uint32_t>& simSleeps(); // every sleep the editor asked for, in order

// ---- Scripted input, visible from the given virtual millisecond on ----
// A message delivered exactly as given.
void simQueueMessage(uint32_t atMs, const HostMessage& message);
// A key of the simulated keyboard (a US layout), as the SDL host delivers it: the key-down carries
// the character the key types with the Shift, Ctrl and Alt keys held at that moment; with Alt (and
// without Ctrl) it is a system key and types nothing.
void simKeyDown(uint32_t atMs, int32_t scanCode);
void simSysKeyDown(uint32_t atMs, int32_t scanCode, int32_t virtualKey);
void simKeyUp(uint32_t atMs, int32_t scanCode);
// A character that comes without a key: text from an input method, or one no key of the layout types.
void simChar(uint32_t atMs, uint8_t character);
// A character typed on the simulated keyboard: the key that types it is pressed at atMs, with Shift
// or Ctrl held around it where the character needs them, and let go at releaseMs. A character no key
// types (28 to 31, 128 and above) comes alone, as simChar sends it.
void simTypeCharacter(uint32_t atMs, uint32_t releaseMs, uint8_t character);
// The character a key of the simulated keyboard types with the given modifiers, 0 for none.
uint8_t simKeyCharacter(int32_t scanCode, bool shift, bool control, bool alt);
// The key that types the character, and the modifier key (42 Shift, 29 Ctrl, 0 none) held with it;
// false when no key types it.
bool simKeyForCharacter(uint8_t character, int32_t* scanCode, int32_t* modifier);
void simButtonDown(uint32_t atMs, int32_t button);
void simButtonUp(uint32_t atMs, int32_t button);
void simActivate(uint32_t atMs, bool active);
// Relative mouse motion: moves the system cursor by (dx, dy) once the clock reaches atMs.
void simMouseMove(uint32_t atMs, int32_t dx, int32_t dy);
size_t simPendingMessages();
// From this virtual millisecond on, every peek delivers Esc: its key-down (scan code 1) with its typed
// character (27), so a scenario always ends even if the editor waits in a modal page or the name
// prompt. 0 turns it off.
void simSetQuitAt(uint32_t atMs);

// ---- The process ended from outside ----
// A quit signal (SIGTERM, SIGHUP, SIGINT) arrives at the first peek at or after the virtual
// millisecond: the handler given to hostCatchQuitSignals runs then, as a real signal's would between
// two calls. Without a handler the signal is recorded as having ended the process (simSignalEnded).
void simQuitSignalAt(uint32_t atMs, int signal);
bool simQuitSignalsCaught();
bool simSignalEnded();
// The connection to the display is lost at the first peek at or after the virtual millisecond: the
// handler given to hostCatchDisplayLoss runs (and ends the process: only in a death test).
void simLoseDisplayAt(uint32_t atMs);

// ---- Window and cursor ----
const SimWindow& simWindow();
void simFailWindowCreation(bool fail);
// The message box cannot be shown (no fonts, no display server helper): nothing is recorded.
void simFailMessageBox(bool fail);
int32_t simCursorX();
int32_t simCursorY();
bool simCursorClipped(HostRect* rect); // the current clip rectangle, if any
bool simCursorArrowShown();
const std::vector<SimMessageBox>& simMessageBoxes();
const std::vector<std::string>& simWindowTitles(); // every title set after creation, in order
