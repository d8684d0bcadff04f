#pragma once
// Where an installed editor works when it is started outside a working folder, as from the desktop
// menu: a folder of its own among the user's data, made with the datakit installed beside it.
#include <string>

// The user's own working folder: qarn-editor in xdgDataHome when that is an absolute path, else in
// home/.local/share; empty when neither is known. Either may be null (not set).
std::string userWorkFolder(const char* xdgDataHome, const char* home);

// When the current folder has no data folder and the program is installed (qarn-datakit beside its
// executable), moves the process into userWorkFolder, first making it with qarn-datakit when it has no
// data folder yet; says on standard error where the editor works and whether the folder was made. False
// when that folder was wanted but could not be made or entered (the reason on standard error): the
// editor then starts in the current folder as it always does. A working folder stays as it is.
bool enterUserWorkFolder();
