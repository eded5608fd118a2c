// Program entry: the engine speaks xboard on standard input and output, or UCI with --uci.
// xboard GUIs start it without arguments; the options are checked here.
#include <cstdio>
#include <cstring>

#include "engine/xboard/command_loop.h"
#include "engine/uci/uci_loop.h"
#include "engine/session/version.h"
#include "platform/console.h"
#include "platform/log.h"

int main(int argc, char* argv[]) {
    bool uci = false;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--version") == 0) {
            std::printf("Drogun %s\n", drogunVersion);
            return 0;
        }
        if (std::strcmp(option, "--uci") == 0) {
            uci = true;
            continue;
        }
        std::fprintf(stderr, "drogun: unknown option %s (options: --version, --uci)\n", option);
        return 2;
    }
    prepareConsole();
    OpenLog();
    if (uci)
        UciLoop();
    else
        CommandLoop();
    return 0;
}
