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
#include "testsuite/epd_solver.h"

namespace {

// What `drogun --help` prints; README's section on the two commands says the same.
const char* const HelpText =
    "usage: drogun [--uci]         play: xboard protocol 2 on standard input and output, or\n"
    "                              UCI with --uci or when the first word is \"uci\"\n"
    "       drogun bench [DEPTH]   the search benchmark (depth 2..63, default 7): a line per\n"
    "                              position, then \"<nodes> nodes <speed> nps\"\n"
    "       drogun epd FILE [--depth N] [--movetime MS]\n"
    "                              a test suite (WAC, ECM, STS ...): each position searched to\n"
    "                              depth N or for MS milliseconds (default 1000 ms), a line per\n"
    "                              position (id, bm/am, the move found, depth, time, solved),\n"
    "                              then the totals and, with STS's c0, the STS score\n"
    "       drogun --version       the version\n"
    "       drogun --help          this text\n"
    "In the engine's folder: Drogun.book (the opening book), Drogun.log (what it read and\n"
    "thought); under xboard its own commands \"benchmark\" (ben.epd to depth 9) and \"test\".\n"
    "Typed at the engine, for developers: \"d\" (the board, FEN and key), \"eval\" (the\n"
    "evaluation term by term), \"perft N\" (UCI: \"go perft N\") and, under UCI, \"bench [DEPTH]\".\n";

}  // namespace

int main(int argc, char* argv[]) {
    // OpenBench's clients run `drogun bench`: a search benchmark, no protocol and no Log.
    if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) return benchCommand(argc - 2, argv + 2);
    // A tester's suite run, outside both protocols like bench.
    if (argc >= 2 && std::strcmp(argv[1], "epd") == 0) return epdCommand(argc - 2, argv + 2);
    bool uci = false;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--version") == 0) {
            std::printf("Drogun %s\n", drogunVersion);
            return 0;
        }
        if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (std::strcmp(option, "--uci") == 0) {
            uci = true;
            continue;
        }
        std::fprintf(stderr, "drogun: unknown option %s (drogun --help lists the options)\n",
                     option);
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
