#include "mission/mission_files.h"

void encodeMissionFiles(MissionFileSet* files) {
    // attaches with the file formats
    *files = {};
}

bool loadMissionFiles(const char*) {
    // attaches with the file formats
    return false;
}

int writeMissionFiles(const char*, const MissionFileSet&) {
    // attaches with the file formats
    return 0;
}
