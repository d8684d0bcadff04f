#pragma once
// Loading and saving the four files of a mission, with the name prompt.

void loadMission();
void saveMission();
