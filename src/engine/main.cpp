// Program entry: the engine speaks xboard on standard input and output.
#include "engine/command_loop.h"
#include "platform/console.h"

int main() {
    prepareConsole();
    CommandLoop();
    return 0;
}
