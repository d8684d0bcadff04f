#pragma once
// Golden pictures: what the designer sees, kept as tests/golden/NAME.raw (320 x 200 palette indices,
// row by row) with NAME.png beside it for people to look at, so that any change to it is a deliberate
// one.
//
// When a picture differs from its golden one, the new picture is left in the build folder as
// NAME.actual.raw and NAME.actual.png. If the change is meant, run the failing test again with
// QARN_UPDATE_GOLDEN=1 in the environment (the failure gives the command): it then rewrites
// tests/golden/NAME.raw and NAME.png instead of comparing. Look at the new PNG before committing both.
#include "tests/support/screen_reading.h"

#include <string>

// Compares the picture with the golden picture NAME byte for byte (or rewrites it, see above). The
// PNG copies take their colours from data/qarn.pal in the current folder.
void expectGoldenPicture(const std::string& name, const IndexPicture& picture);
