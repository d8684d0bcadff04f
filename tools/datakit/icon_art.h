#pragma once
// The program's icon for the desktop, drawn like the rest of the kit in our palette.
#include "tools/datakit/picture.h"

constexpr int iconSize = 32; // pixels a side; the desktop's sizes are whole multiples of it

// Every pixel opaque.
Picture iconPicture();
