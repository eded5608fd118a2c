// The command loop fed any byte stream in-process, the way a GUI feeds it: the handshake, any
// commands, and the end of input or "quit". Every search is held to depth 2 so that "go",
// "test" and received moves stay fast; the engine's output and log go to /dev/null.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/xboard/command_loop.h"
#include "fuzz_check.h"
#include "movegen/legal_moves.h"
#include "platform/log.h"
#include "search/search_thread.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    searchDepthLimit = 2;
    // The engine reads its book and benchmark file from the working directory: an empty one
    // keeps every run alike.
    char directory[] = "/tmp/drogun-fuzz-commands-XXXXXX";
    if (mkdtemp(directory) == nullptr || chdir(directory) != 0) std::abort();
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    Log.close();
    Log.open("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    RunCommands(input);
    // A rejected "setboard" leaves no position to play in, and the engine plays in none.
    if (positionIsPlayable()) requireConsistentPosition("the command loop");
    return 0;
}
