// The program's own command line: `drogun --help`, and README saying the same.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_process.h"
#include "support/programs.h"
#include "support/script_run.h"
#include "support/source_tree.h"

namespace {

TEST(CommandLine, HelpListsEveryOptionAndCommandAsReadmeDoes) {
    const EngineDirectory dir;
    const ScriptRun help = runIn(dir, quoted(DROGUN_BINARY) + " --help");
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.err, "");
    for (const char* word : {"--uci", "bench [DEPTH]", "epd FILE [--depth N] [--movetime MS]",
                             "--version", "--help", "benchmark"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word << " missing from:\n" << help.out;
    // The newcomer's section shows the text as the program prints it, indented as code.
    std::string indented;
    for (std::size_t start = 0; start < help.out.size();) {
        const std::size_t end = help.out.find('\n', start);
        indented += "    " + help.out.substr(start, end - start + 1);
        start = end + 1;
    }
    EXPECT_NE(readText(SourceDir / "README.md").find(indented), std::string::npos)
        << "README.md does not show `drogun --help` as it prints:\n" << indented;

    // An unknown option points to the help and starts nothing.
    const ScriptRun unknown = runIn(dir, quoted(DROGUN_BINARY) + " --hlep");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "drogun: unknown option --hlep (drogun --help lists the options)\n");
}

}  // namespace
