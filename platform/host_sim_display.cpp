#include "platform/host_sim_display.h"

void simResetDisplay() {}
