// LoadBook on any file bytes. Whatever it accepts or rejects, the position must come back
// as the initial one and stay consistent.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/position.h"
#include "book/book.h"
#include "book/game_setup.h"
#include "eval/engine_tables.h"
#include "fuzz_check.h"
#include "notation/setup.h"

namespace {

std::string bookFile;
HashKey initialKey = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initEngineTables();
    // The process id keeps fuzzers running in parallel from overwriting each other's file.
    bookFile = "/tmp/drogun-fuzz-book-" + std::to_string(getpid());
    SetupPosition(initialFen);
    // Read only after the setup above, as the reference every later input is compared with.
    initialKey = position.hashKey;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(bookFile.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    // Closing flushes the buffered bytes, so LoadBook, which opens the file by name, finds all of
    // them.
    std::fclose(file);

    SetupPosition(initialFen);
    std::uint32_t seed = 0;
    // Taken from the input so that a saved one replays with the same seed: bytes 01 02 give 258,
    // an empty input 0.
    for (std::size_t i = 0; i < size && i < 4; ++i) seed = seed << 8 | data[i];
    LoadBook(bookFile.c_str(), seed);
    requireConsistentPosition("LoadBook");
    // The key alone would miss a ply cursor left advanced.
    if (position.hashKey != initialKey || currentPly != plyStack) {
        std::fprintf(stderr, "LoadBook left the initial position\n");
        std::abort();
    }
    return 0;
}
