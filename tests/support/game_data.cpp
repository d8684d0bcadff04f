// Our own game data for scenario tests, kept apart so tests that do not start the editor need no datakit.
#include "tests/support/scenario.h"
#include "tools/datakit/datakit.h"

bool writeGameData(const std::string& folder, bool fullScreen, int scaleMode) {
    DataKitOptions options = {fullScreen, scaleMode};
    return writeDataKit(folder.c_str(), options);
}
