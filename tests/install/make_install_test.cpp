// `make install`, `make uninstall` and `make run` as a user runs them, into temporary folders
// with a fresh home directory and the finished build: the user's own files outlive a reinstall
// and an uninstall even with PREFIX=$HOME/.local, uninstall leaves the tree as it found it,
// the launcher touches nothing of the user's for --version, and `make run` starts the engine
// without an error on the way.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "support/engine_process.h"
#include "support/programs.h"

namespace fs = std::filesystem;

namespace {

const fs::path SourceDir = fs::path(__FILE__).parent_path().parent_path().parent_path();
constexpr const char* GameInput =
    "xboard\nprotover 2\nnew\nlevel 40 1 0\ntime 3000\notim 3000\ngo\n";

std::string version() {
    std::string text = readText(SourceDir / "VERSION");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Every file and folder under root, relative to it; folders end in '/'.
std::set<std::string> treeOf(const fs::path& root) {
    std::set<std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree.insert(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    return tree;
}

std::string listed(const std::set<std::string>& tree) {
    std::string text;
    for (const auto& name : tree) text += "  " + name + "\n";
    return text;
}

struct CommandRun {
    int exitStatus = -1;
    std::string output;  // standard output and errors together for make, apart for the launcher
    std::string errors;
};

// A work folder holding the user's home, the folders installed into and the folder a GUI
// starts the engine in. Every command gets this home and no XDG_DATA_HOME unless one is given,
// and make runs as from a shell, not as a child of the make that may be running the tests.
class MakeInstall : public testing::Test {
protected:
    void SetUp() override {
        if (!haveProgram("make")) GTEST_SKIP() << "make is missing";
        fs::create_directory(home());
        fs::create_directory(start());
    }

    fs::path home() const { return work_.path() / "home"; }
    fs::path start() const { return work_.path() / "start"; }

    std::string environment(const std::string& dataHome) const {
        return "env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u XDG_DATA_HOME HOME=" + quoted(home()) +
               (dataHome.empty() ? "" : " XDG_DATA_HOME=" + quoted(fs::path(dataHome)));
    }

    CommandRun make(const std::string& target, const fs::path& prefix,
             const std::string& dataHome = "") const {
        const fs::path output = work_.path() / "make.txt";
        CommandRun run;
        run.exitStatus =
            shell("cd " + quoted(SourceDir) + " && " + environment(dataHome) +
                  " make --no-print-directory " + target + " BUILD_DIR=" +
                  quoted(DROGUN_BINARY_DIR) + " PREFIX=" + quoted(prefix) + " > " +
                  quoted(output) + " 2>&1");
        run.output = readText(output);
        return run;
    }

    // Starts the installed launcher from the start folder, as a GUI would.
    CommandRun launch(const fs::path& prefix, const std::string& arguments, const std::string& input,
               const std::string& dataHome = "") const {
        std::ofstream(work_.path() / "input.txt", std::ios::binary) << input;
        CommandRun run;
        run.exitStatus = shell("cd " + quoted(start()) + " && " + environment(dataHome) +
                               " timeout -s KILL 120 " + quoted(prefix / "bin/drogun") + " " +
                               arguments + " < ../input.txt > ../output.txt 2> ../errors.txt");
        run.output = readText(work_.path() / "output.txt");
        run.errors = readText(work_.path() / "errors.txt");
        EXPECT_TRUE(fs::is_empty(start())) << "the launcher left files where it was started:\n"
                                           << listed(treeOf(start()));
        return run;
    }

    EngineDirectory work_;
};

}  // namespace

// The README's own-user install: the user's working directory ~/.local/share/drogun lies under
// the prefix, so the shipped files must lie elsewhere, or a reinstall overwrites the user's
// book and an uninstall deletes it.
TEST_F(MakeInstall, OwnBookOutlivesReinstallAndUninstallUnderHomeLocal) {
    const fs::path prefix = home() / ".local";
    const fs::path own = home() / ".local/share/drogun";
    CommandRun run = make("install-files", prefix);
    ASSERT_EQ(run.exitStatus, 0) << run.output;

    run = launch(prefix, "", GameInput);
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_NE(run.output.find("\nmove "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("BOOK ERROR"), std::string::npos) << run.output;
    EXPECT_NE(readText(own / "Drogun.log").find("::cmd:: go"), std::string::npos);

    // A book of the user's own, older than the one a reinstall brings.
    const std::string ownBook = "the user's own book\n";
    std::ofstream(own / "Drogun.book", std::ios::binary) << ownBook;
    fs::last_write_time(own / "Drogun.book",
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    run = make("install-files", prefix);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(readText(own / "Drogun.book"), ownBook);
    run = launch(prefix, "", GameInput);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(readText(own / "Drogun.book"), ownBook);

    run = make("uninstall", prefix);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.output.find("rror"), std::string::npos) << run.output;
    EXPECT_EQ(readText(own / "Drogun.book"), ownBook);
    const std::set<std::string> left = {
        ".local/",
        ".local/share/",
        ".local/share/drogun/",
        ".local/share/drogun/.Drogun.book.shipped",
        ".local/share/drogun/.ben.epd.shipped",
        ".local/share/drogun/Drogun.book",
        ".local/share/drogun/Drogun.log",
        ".local/share/drogun/ben.epd",
    };
    EXPECT_EQ(treeOf(home()), left) << "left in the home directory:\n" << listed(treeOf(home()));
}

// Into a prefix that already holds folders and another program: install adds Drogun's files,
// uninstall takes them away with every folder install made and leaves the rest as it was,
// empty folders included.
TEST_F(MakeInstall, UninstallLeavesThePrefixAsInstallFoundIt) {
    const fs::path prefix = work_.path() / "prefix";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/man/man6");
    std::ofstream(prefix / "bin/other-program") << "#!/bin/sh\n";
    const std::set<std::string> before = treeOf(prefix);

    CommandRun run = make("install-files", prefix);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    for (const char* file :
         {"bin/drogun", "libexec/drogun/drogun", "share/games/drogun/Drogun.book",
          "share/games/drogun/ben.epd", "share/man/man6/drogun.6",
          "share/games/plugins/xboard/drogun.eng"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    const std::string manual = readText(prefix / "share/man/man6/drogun.6");
    EXPECT_EQ(manual.find('@'), std::string::npos) << "a placeholder is left in the manual page";
    EXPECT_NE(manual.find((prefix / "share/games/drogun").string()), std::string::npos);

    run = make("install-files", prefix);  // a reinstall makes no folder and forgets none
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    run = make("uninstall", prefix);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(run.output.find("rror"), std::string::npos) << run.output;
    EXPECT_EQ(treeOf(prefix), before) << "after uninstall:\n" << listed(treeOf(prefix));
}

// --version and a wrong option start no protocol: the launcher leaves the home alone (no
// working directory made, nothing copied) and the engine writes no log where it starts.
TEST_F(MakeInstall, LauncherWithoutAProtocolLeavesTheHomeUntouched) {
    const fs::path prefix = work_.path() / "prefix";
    CommandRun run = make("install-files", prefix);
    ASSERT_EQ(run.exitStatus, 0) << run.output;

    run = launch(prefix, "--version", "");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.output, "Drogun " + version() + "\n");
    run = launch(prefix, "--uci --version", "");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.output, "Drogun " + version() + "\n");
    run = launch(prefix, "--no-such-option", "");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.errors.find("--no-such-option"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::is_empty(home())) << listed(treeOf(home()));

    run = launch(prefix, "--uci", "uci\nquit\n");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_NE(run.output.find("uciok\n"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_regular_file(home() / ".local/share/drogun/Drogun.log"));
}

// An XDG_DATA_HOME that makes the working directory one of the installed folders: the
// launcher refuses to start there (the engine would write its log into the installed tree and
// an uninstall would take the user's files), and make install refuses to install into the
// installing user's working directory.
TEST_F(MakeInstall, WorkingDirectoryInsideTheInstalledTreeIsRefused) {
    const fs::path prefix = work_.path() / "prefix";
    CommandRun run = make("install-files", prefix);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::string shippedBook = readText(prefix / "share/games/drogun/Drogun.book");

    for (const fs::path& dataHome : {prefix / "share/games", prefix / "libexec"}) {
        run = launch(prefix, "", "xboard\nquit\n", dataHome.string());
        EXPECT_EQ(run.exitStatus, 1) << dataHome;
        EXPECT_EQ(run.output, "") << dataHome;
        EXPECT_NE(run.errors.find("installed folder"), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("XDG_DATA_HOME"), std::string::npos) << run.errors;

        run = make("install-files", prefix, dataHome.string());
        EXPECT_NE(run.exitStatus, 0) << dataHome << "\n" << run.output;
        EXPECT_NE(run.output.find("own working directory"), std::string::npos) << run.output;
    }
    EXPECT_FALSE(fs::exists(prefix / "share/games/drogun/Drogun.log"));
    EXPECT_FALSE(fs::exists(prefix / "libexec/drogun/Drogun.log"));
    EXPECT_EQ(readText(prefix / "share/games/drogun/Drogun.book"), shippedBook);
    EXPECT_TRUE(fs::is_empty(home())) << listed(treeOf(home()));
}

// `make run` with the finished build: it starts the engine in the run folder with the book
// and ben.epd beside it, and nothing on the way reads as an error.
TEST(MakeRun, StartsTheEngineInItsFolderWithoutAnError) {
    if (!haveProgram("make")) GTEST_SKIP() << "make is missing";
    EngineDirectory work;
    const fs::path folder = work.path() / "run";
    work.writeFile("input.txt", "xboard\nprotover 2\nquit\n");
    const int status = shell("cd " + quoted(SourceDir) +
                             " && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory"
                             " run BUILD_DIR=" + quoted(DROGUN_BINARY_DIR) + " RUN_DIR=" +
                             quoted(folder) + " < " + quoted(work.path() / "input.txt") + " > " +
                             quoted(work.path() / "output.txt") + " 2>&1");
    const std::string output = work.readFile("output.txt");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("feature done=1\n"), std::string::npos) << output;
    // A word, not a piece of one: the build's own lines name src/platform/fatal_error.cpp.
    EXPECT_FALSE(std::regex_search(output, std::regex(R"(\b[Ee]rror\b)"))) << output;
    EXPECT_EQ(output.find("cp:"), std::string::npos) << output;
    EXPECT_EQ(treeOf(folder), (std::set<std::string>{"Drogun.book", "Drogun.log", "ben.epd"}))
        << listed(treeOf(folder));
    EXPECT_EQ(readText(folder / "Drogun.book"), readText(SourceDir / "data/Drogun.book"));
}

// `make test` pads every line of CTest's report to the longest test name, so one long name
// makes the whole report unreadable: a parameterised test is named by its index or its own
// short name, never by the printed value of its parameter.
TEST(MakeTest, TestNamesStayShort) {
    EngineDirectory work;
    const int status = shell("cd " + quoted(DROGUN_BINARY_DIR) + " && ctest -N > " +
                             quoted(work.path() / "tests.txt") + " 2>&1");
    const std::string listing = work.readFile("tests.txt");
    ASSERT_EQ(status, 0) << listing;
    std::istringstream lines(listing);
    int names = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(": ");
        if (line.find("Test #") == std::string::npos || colon == std::string::npos) continue;
        std::string name = line.substr(colon + 2);
        const std::string disabled = " (Disabled)";
        if (name.size() > disabled.size() &&
            name.compare(name.size() - disabled.size(), disabled.size(), disabled) == 0)
            name.resize(name.size() - disabled.size());
        ++names;
        EXPECT_LE(name.size(), 120u) << name;
        EXPECT_EQ(name.find_first_of("#\" "), std::string::npos) << name;
    }
    EXPECT_GT(names, 100) << listing;
}
