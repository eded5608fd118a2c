// Program entry: the engine speaks xboard on standard input and output.
#include <csignal>

#include "engine/command_loop.h"

int main() {
    // GUIs interrupt engines that do not announce otherwise, and the default action of the
    // signal would end the engine in the middle of a game.
    std::signal(SIGINT, SIG_IGN);
    CommandLoop();
    return 0;
}
