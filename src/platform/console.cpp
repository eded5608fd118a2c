#include "platform/console.h"

#include <csignal>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#endif

namespace {

#ifdef _WIN32
// Ctrl-C and Ctrl-Break reach every process on the console, the engine included, when the
// GUI or its user interrupts; returning TRUE tells Windows the engine dealt with it.
BOOL WINAPI ignoreConsoleEvent(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}
#endif

}  // namespace

void prepareConsole() {
#ifdef _WIN32
    // In text mode the C runtime writes "\r\n" for every "\n" and eats "\r" on input; GUIs
    // that read the pipe byte for byte then see stray carriage returns.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    SetConsoleCtrlHandler(ignoreConsoleEvent, TRUE);
#endif
    // GUIs interrupt engines that do not announce otherwise, and the default action of the
    // signal would end the engine in the middle of a game.
    std::signal(SIGINT, SIG_IGN);
}
