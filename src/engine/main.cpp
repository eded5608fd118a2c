// Program entry: the engine speaks xboard on standard input and output, or UCI with --uci.
// xboard GUIs start it without arguments; the options are checked here.
#include <cstdio>
#include <cstring>

#include "engine/command_loop.h"
#include "engine/uci_loop.h"
#include "engine/version.h"
#include "platform/console.h"
#include "platform/log.h"
#include "testsuite/bench_run.h"

int main(int argc, char* argv[]) {
    // OpenBench's clients run `drogun bench`: a search benchmark, no protocol and no Log.
    if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) return benchCommand(argc - 2, argv + 2);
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
