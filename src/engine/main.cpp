// Program entry: the engine speaks xboard on standard input and output.
#include "engine/command_loop.h"
#include "platform/console.h"
#include "platform/log.h"

int main() {
    prepareConsole();
    OpenLog();
    CommandLoop();
    return 0;
}
