// What an OpenBench client does with an engine: it builds the version from its sources with
// `make EXE=<path>`, starts `<path> bench` in a folder of its own and reads the node count and
// the speed from the output's last lines. The node count is the version's signature.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "support/bench_signatures.h"
#include "support/engine_process.h"
#include "support/programs.h"
#include "support/source_tree.h"
#include "testsuite/bench_run.h"

namespace fs = std::filesystem;

namespace {

struct BenchReading {
    long long nodes = -1;
    long long nps = -1;
};

// As the client reads it: from the last line up, the first number that stands before or after
// "nodes" and before or after "nps", in any case, with every character but letters, digits and
// spaces taken as a space; -1 for a figure it does not find.
BenchReading readLikeOpenBench(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    static const std::regex nodesPattern("([0-9]+ NODES)|(NODES[ ]+[0-9]+)");
    static const std::regex npsPattern("([0-9]+ NPS)|(NPS[ ]+[0-9]+)");
    const auto number = [](const std::string& match) {
        std::string digits;
        for (const char c : match)
            if (c >= '0' && c <= '9') digits += c;
        return std::stoll(digits);
    };
    BenchReading reading;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        std::string text = *line;
        for (char& c : text) {
            const bool kept = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                              (c >= 'A' && c <= 'Z') || c == ' ';
            c = kept ? char(std::toupper(static_cast<unsigned char>(c))) : ' ';
        }
        std::smatch match;
        if (reading.nodes < 0 && std::regex_search(text, match, nodesPattern))
            reading.nodes = number(match.str());
        if (reading.nps < 0 && std::regex_search(text, match, npsPattern))
            reading.nps = number(match.str());
    }
    return reading;
}

struct BenchRun {
    int exitStatus = -1;
    std::string output;
    std::string errors;
};

// Starts `<engine> bench <arguments>` in an empty folder and checks that it stays empty: the
// bench reads nothing there and leaves no Log behind.
BenchRun benchInAnEmptyFolder(const fs::path& engine, const std::string& arguments) {
    const EngineDirectory work;
    const fs::path folder = work.path() / "empty";
    fs::create_directory(folder);
    BenchRun run;
    run.exitStatus = shell("cd " + quoted(folder) + " && timeout -s KILL 300 " + quoted(engine) +
                           " bench " + arguments + " > ../output.txt 2> ../errors.txt");
    run.output = work.readFile("output.txt");
    run.errors = work.readFile("errors.txt");
    EXPECT_TRUE(fs::is_empty(folder)) << "the bench wrote into the folder it was started in";
    return run;
}

TEST(BenchCommand, RunsFromAnEmptyFolderAndEndsWithTheSignatureOpenBenchReads) {
    const long long depth6Signature = static_cast<long long>(benchSignature(6));
    ASSERT_GT(depth6Signature, 0) << "no depth 6 in data/bench-signatures";
    const BenchRun run = benchInAnEmptyFolder(DROGUN_BINARY, "6");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // A line per position of data/bench.epd, then the summary.
    EXPECT_NE(run.output.find("\n20  depth "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\n21  depth "), std::string::npos) << run.output;
    const std::size_t last = run.output.rfind('\n', run.output.size() - 2);
    ASSERT_NE(last, std::string::npos);
    const std::regex summary(std::to_string(depth6Signature) + " nodes [0-9]+ nps\n");
    EXPECT_TRUE(std::regex_match(run.output.substr(last + 1), summary)) << run.output;
    const BenchReading reading = readLikeOpenBench(run.output);
    EXPECT_EQ(reading.nodes, depth6Signature);
    EXPECT_GT(reading.nps, 0);
}

// The output with its times and speed taken out: what two runs of one build must share.
std::string withoutTimes(const std::string& output) {
    static const std::regex times("time +[0-9.]+ s|[0-9]+ nps");
    return std::regex_replace(output, times, "");
}

// The figures the README and docs/openbench.md show for `drogun bench` (the summary line and
// the commit messages' `Bench: N`) are what the engine as built prints: a change of the search
// that moves the signature leaves no page naming the old one.
TEST(BenchCommand, TheDocumentsNameTheNodesItPrints) {
    const BenchRun run = benchInAnEmptyFolder(DROGUN_BINARY, "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const long long printed = readLikeOpenBench(run.output).nodes;
    ASSERT_GT(printed, 0) << run.output;
    static const std::regex summaryLine("\\n +([0-9]+) nodes [0-9]+ nps\\n");
    static const std::regex commitLine("Bench: ([0-9]+)");
    for (const char* name : {"README.md", "docs/openbench.md"}) {
        std::ifstream file(SourceDir / name);
        std::stringstream text;
        text << file.rdbuf();
        const std::string page = text.str();
        std::smatch match;
        ASSERT_TRUE(std::regex_search(page, match, summaryLine)) << name << " shows no bench line";
        EXPECT_EQ(std::stoll(match[1].str()), printed) << name;
        for (auto named = std::sregex_iterator(page.begin(), page.end(), commitLine);
             named != std::sregex_iterator(); ++named)
            EXPECT_EQ(std::stoll((*named)[1].str()), printed) << name << ": " << named->str();
    }
}

// Two processes, one after the other, search alike, position by position, and both end with
// the signature: a search that read memory it never set, or let the clock decide, would differ
// from one run to the next before it differed between machines.
TEST(BenchCommand, TwoProcessesCountTheSameNodes) {
    const long long signature = static_cast<long long>(benchSignature(6));
    ASSERT_GT(signature, 0) << "no depth 6 in data/bench-signatures";
    const BenchRun first = benchInAnEmptyFolder(DROGUN_BINARY, "6");
    const BenchRun second = benchInAnEmptyFolder(DROGUN_BINARY, "6");
    ASSERT_EQ(first.exitStatus, 0) << first.errors;
    ASSERT_EQ(second.exitStatus, 0) << second.errors;
    EXPECT_EQ(withoutTimes(second.output), withoutTimes(first.output));
    EXPECT_EQ(readLikeOpenBench(first.output).nodes, signature) << first.output;
    EXPECT_EQ(readLikeOpenBench(second.output).nodes, signature) << second.output;
}

TEST(BenchCommand, RefusesADepthOutsideTwoToSixtyThreeAndMoreArguments) {
    for (const char* arguments : {"1", "64", "007", "x", "-3", "6 7"}) {
        const BenchRun run = benchInAnEmptyFolder(DROGUN_BINARY, arguments);
        EXPECT_EQ(run.exitStatus, 2) << arguments;
        EXPECT_EQ(run.output, "") << arguments;
        EXPECT_EQ(run.errors, "usage: drogun bench [depth 2..63, default 7]\n") << arguments;
    }
}

// A folder of links to every program of the PATH but CMake's (the first of each name, as the
// shell would find it): a client's machine with make and a compiler and no cmake.
fs::path pathWithoutCmake(const fs::path& folder) {
    fs::create_directory(folder);
    const char* const path = std::getenv("PATH");
    std::istringstream directories(path ? path : "");
    for (std::string directory; std::getline(directories, directory, ':');) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
            const std::string name = entry.path().filename().string();
            if (name == "cmake" || name == "ctest" || name == "cpack" || name == "ccmake") continue;
            const fs::path link = folder / name;
            if (!fs::exists(fs::symlink_status(link))) fs::create_symlink(entry.path(), link, error);
        }
    }
    return folder;
}

// From the sources as a commit of them holds them (the tracked files, as they are now), in a
// folder of their own, with no build left from before and no cmake on the PATH: `make EXE=`,
// then the bench. A clean build of the engine and the bench take a minute or two on two shared
// cores; the sanitizer jobs leave the suite out (label gui in CMakeLists.txt), since it builds a
// Release engine of its own whatever the build it runs from.
TEST(OpenBenchClient, BuildsWithMakeExeWithoutCmakeFromCleanSourcesAndBenchesTheSignature) {
    const std::string inWorkTree =
        "git -C " + quoted(SourceDir) + " rev-parse --is-inside-work-tree >/dev/null 2>&1";
    if (!haveProgram("git") || !haveProgram("make") || shell(inWorkTree) != 0)
        GTEST_SKIP() << "needs git, make and the sources in a git work tree";
    const EngineDirectory work;
    const fs::path sources = work.path() / "sources";
    fs::create_directory(sources);
    ASSERT_EQ(shell("cd " + quoted(SourceDir) +
                    " && git ls-files -z | tar --null --ignore-failed-read -T - -cf - 2>/dev/null"
                    " | tar -xf - -C " + quoted(sources)),
              0);
    ASSERT_TRUE(fs::exists(sources / "Makefile"));
    const fs::path bin = pathWithoutCmake(work.path() / "bin");
    const std::string withoutCmake = "env PATH=" + quoted(bin) + " ";
    ASSERT_NE(shell(withoutCmake + "sh -c 'command -v cmake' >/dev/null"), 0);

    // The client's own make: nothing of a make this test may run under (its MAKEFLAGS carry the
    // variables given on that command line) reaches it. Two jobs, as every build of the tests.
    const fs::path engine = work.path() / "drogun-ob";
    const int built = shell("cd " + quoted(sources) + " && " + withoutCmake +
                            "env -u MFLAGS -u MAKELEVEL MAKEFLAGS=-j2 make EXE=" +
                            quoted(engine) + " > ../build.txt 2>&1");
    ASSERT_EQ(built, 0) << work.readFile("build.txt");
    ASSERT_TRUE(fs::is_regular_file(engine)) << work.readFile("build.txt");

    // The signature of `drogun bench`, the positions of data/bench.epd to depth 7.
    const long long signature = static_cast<long long>(benchSignature(BenchCommandDepth));
    ASSERT_GT(signature, 0) << "no depth " << BenchCommandDepth << " in data/bench-signatures";
    const BenchRun run = benchInAnEmptyFolder(engine, "");
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // The client decodes the output as ASCII.
    EXPECT_TRUE(std::all_of(run.output.begin(), run.output.end(),
                            [](char c) { return c > 0 && c < 127; }))
        << run.output;
    const BenchReading reading = readLikeOpenBench(run.output);
    EXPECT_EQ(reading.nodes, signature) << run.output;
    EXPECT_GT(reading.nps, 0) << run.output;
    std::printf("%s", run.output.substr(run.output.rfind("positions ")).c_str());
}

}  // namespace
