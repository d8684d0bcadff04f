// Arbitrary bytes as "qarn.cfg": start-up reads at most its three values, whatever the file's size,
// and takes any nonzero full-screen value as 1.
#include "fuzz/fuzz_input_file.h"
#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string folder;

void removeFolder() {
    std::remove((folder + "/qarn.cfg").c_str());
    ::rmdir(folder.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The file is read from the current folder: a folder of this process's own, removed at the end.
    folder = "/tmp/qarn-fuzz-cfg-" + std::to_string(::getpid());
    if (::mkdir(folder.c_str(), 0700) != 0 || ::chdir(folder.c_str()) != 0) std::abort();
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!writeFuzzInput("qarn.cfg", data, size)) return 0;
    readConfiguration();
    // Removed each time: truncating a file that exists makes the file system write it out at once.
    std::remove("qarn.cfg");
    if (startupConfig.fullScreen != 0 && startupConfig.fullScreen != 1) __builtin_trap();
    return 0;
}
