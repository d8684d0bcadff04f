#include "mission/mission_files.h"

void loadMission() {
    // attaches later
}

void saveMission() {
    // attaches later
}
