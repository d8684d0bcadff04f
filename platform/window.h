#pragma once
// The editor's one window: creation, the message pump, the window procedure, message boxes
// and the exit hook.
#include "platform/host.h"
#include <cstdint>

struct WindowState {
    int32_t windowExists;
    char windowName[80];  // given at creation: the class name, the first title, message boxes' title
    char shownTitle[160]; // the title set since, empty while it is still windowName
    int32_t exitHookRegistered;
};

extern WindowState window;

void resetWindowState(); // keeps exitHookRegistered: the process's exit handlers are registered once

int openWindow(const char* name);
// Takes and handles at most one pending message; a key-down's character is handled right after it.
void pumpMessage();
// Sets the window's title (cut at 159 characters); the system is called only when it changes. Message
// boxes keep windowName.
void setWindowTitle(const char* title);
int32_t windowProc(const HostMessage& message);
// A modal message box titled with the window's name; the text goes to standard error as well, with
// the detail (when given) on the line below it, and so does the failure of a box that cannot be shown.
void showMessage(const char* text, const char* detail = nullptr);
void platformExitHook();
