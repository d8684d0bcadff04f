#include "shell/mission_commands.h"

bool promptName(const char*, char*) {
    // attaches with the file formats
    return false;
}

void loadMission() {
    // attaches with the file formats
}

void saveMission() {
    // attaches with the file formats
}
