// Program entry: the engine speaks xboard on standard input and output, or UCI with --uci or
// when the GUI's first word is "uci" (as UCI GUIs and test frameworks start an engine, without
// arguments). xboard GUIs start it without arguments; the options are checked here.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/xboard/command_loop.h"
#include "engine/uci/uci_loop.h"
#include "engine/session/version.h"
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
    std::string first;
    if (!uci) {
        std::cin >> first;
        if (first == "uci") uci = true;
    }
    if (uci) {
        RunUciCommands(std::cin, first);
    } else {
        RunCommands(std::cin, first);
    }
    return 0;
}
