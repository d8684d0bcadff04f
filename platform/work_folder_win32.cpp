// Where the editor works on Windows: the folder it was started in. The Windows package is one working
// folder with the programs inside it, so there is no installed editor to lead elsewhere.
#include "platform/work_folder.h"

std::string userWorkFolder(const char*, const char*) {
    return "";
}

bool enterUserWorkFolder() {
    return true;
}
