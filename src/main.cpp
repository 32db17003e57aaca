// The program's main block. Until the main window is built, a start reports
// what this build contains and exits successfully.
#include <cstdio>

#include "platform/Application.h"
#include "platform/Resources.h"

int main(int, char**) {
    std::printf("Velmoria Word Processor %s\n", platform::BuildVersion().c_str());
    std::printf("Built-in resources: %zu\n", platform::ListResources().size());
    std::printf("The main window is not part of this build yet.\n");
    return 0;
}
