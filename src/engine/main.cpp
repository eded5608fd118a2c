// Program entry: the engine speaks xboard on standard input and output. GUIs start it without
// arguments; the options are for people and scripts, and each one is checked here.
#include <cstdio>
#include <cstring>

#include "engine/command_loop.h"
#include "engine/version.h"
#include "platform/console.h"
#include "platform/log.h"

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--version") == 0) {
            std::printf("Drogun %s\n", drogunVersion);
            return 0;
        }
        std::fprintf(stderr, "drogun: unknown option %s (options: --version)\n", option);
        return 2;
    }
    prepareConsole();
    OpenLog();
    CommandLoop();
    return 0;
}
