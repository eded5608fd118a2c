// "benchmark" end to end: the real engine searching the positions of ben.epd.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/engine_process.h"

namespace {

const std::string Features = "\nfeature done=0\nfeature setboard=1\nfeature done=1\n";

TEST(Benchmark, AMissingOrEmptyFileCannotBeLoaded) {
    for (const bool present : {false, true}) {
        EngineDirectory dir;
        if (present) dir.writeFile("ben.epd", "");
        const EngineRun run = dir.run("xboard\nbenchmark\nquit\n");
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.output, Features + "Cannot Load epd file!\r\n");
        EXPECT_EQ(std::filesystem::exists(dir.path() / "ben.epd"), present);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "ben.epd.!!!"));
    }
}

}  // namespace
