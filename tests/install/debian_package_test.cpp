// The Debian package as a user gets it: built from the finished build, unpacked into a
// temporary root with dpkg-deb, and the installed launcher started the way a GUI starts it,
// with a fresh home directory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "support/engine_process.h"
#include "support/programs.h"

namespace fs = std::filesystem;

namespace {

const fs::path SourceDir = fs::path(__FILE__).parent_path().parent_path().parent_path();
// The handshake up to the engine's name, which carries the version.
constexpr const char* Handshake =
    "\nfeature done=0\nfeature setboard=1\nfeature ping=1\nfeature analyze=1\nfeature sigint=0\n"
    "feature sigterm=0\nfeature memory=1\nfeature nps=1\nfeature variants=\"normal\"\nfeature myname=\"Drogun ";

// The trailing line ends are cut because the version is put in the middle of a package file name
// and of expected output lines. The empty() test must come first: back() on an empty string is
// undefined.
std::string version() {
    std::string text = readText(SourceDir / "VERSION");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

struct LauncherRun {
    int exitStatus = -1;
    std::string output;
    std::string errors;
};

// The package is built and unpacked once for all cases.
class DebianPackage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!haveProgram("dpkg-deb") || !haveProgram("dpkg-shlibdeps")) return;
        work_ = new EngineDirectory;
        const fs::path out = work_->path() / "out";
        buildStatus_ = shell("sh " + quoted(SourceDir / "scripts/dev/build-deb.sh") + " " +
                             quoted(DROGUN_BINARY_DIR) + " " + quoted(out) + " > " +
                             quoted(work_->path() / "build.txt") + " 2>&1");
        std::error_code noFolder;
        for (const auto& entry : fs::directory_iterator(out, noFolder))
            if (entry.path().extension() == ".deb") package_ = entry.path();
        root_ = work_->path() / "root";
        if (buildStatus_ == 0)
            unpackStatus_ = shell("dpkg-deb -x " + quoted(package_) + " " + quoted(root_));
    }
    static void TearDownTestSuite() {
        delete work_;
        work_ = nullptr;
    }

    // The null test has to stay first, since the lines after it read through work_. A skip or a
    // failed ASSERT here keeps the test body from running. GoogleTest makes a new fixture object
    // for each test, so home_ starts anew each time, while the unpacked package is shared.
    void SetUp() override {
        if (work_ == nullptr)
            GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is missing (apt-get install dpkg-dev): "
                            "the Debian package is not built";
        ASSERT_EQ(buildStatus_, 0) << readText(work_->path() / "build.txt");
        ASSERT_EQ(unpackStatus_, 0) << package_;
        home_ = std::make_unique<EngineDirectory>();
    }

    // Starts the installed launcher from a directory of its own, as a GUI would, with HOME
    // (and, when given, XDG_DATA_HOME) set and the input given at once.
    LauncherRun launch(const std::string& arguments, const std::string& input,
                       const std::string& dataHome = "") const {
        // Local to one call: launches within a test share home_ but not the starting directory,
        // and the output has to be read before this object goes.
        EngineDirectory start;
        start.writeFile("input.txt", input);
        // An XDG_DATA_HOME inherited from whoever runs the tests is removed first. An empty
        // dataHome therefore means unset, not set to an empty value.
        const std::string environment =
            "env -u XDG_DATA_HOME HOME=" + quoted(home_->path()) +
            (dataHome.empty() ? "" : " XDG_DATA_HOME='" + dataHome + "'");
        LauncherRun run;
        // The redirections are opened after the cd, so the three relative names lie in the start
        // directory. The arguments go in unquoted: the shell splits them into words, and an empty
        // string passes none. A launcher that hangs is killed after 120 seconds instead of
        // blocking the suite.
        run.exitStatus = shell("cd " + quoted(start.path()) + " && " + environment +
                               " timeout -s KILL 120 " + quoted(launcher()) + " " + arguments +
                               " < input.txt > output.txt 2> errors.txt");
        run.output = start.readFile("output.txt");
        run.errors = start.readFile("errors.txt");
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_FALSE(fs::exists(start.path() / "Drogun.log"))
            << "the engine worked in the directory it was started in";
        return run;
    }

    fs::path launcher() const { return root_ / "usr/games/drogun"; }
    fs::path userDirectory() const { return home_->path() / ".local/share/drogun"; }

    static inline EngineDirectory* work_ = nullptr;
    // -1 stands for a step that never ran; after a failed build the unpack status keeps it.
    static inline int buildStatus_ = -1;
    static inline int unpackStatus_ = -1;
    static inline fs::path package_;
    static inline fs::path root_;
    std::unique_ptr<EngineDirectory> home_;
};

// The clock is 40 moves in 1 minute, and time and otim count hundredths of a second, so 3000 is 30
// seconds for each side. There is no quit: the input simply ends after go, and the tests still
// expect a move and exit status 0.
constexpr const char* GameInput =
    "xboard\nprotover 2\nnew\nlevel 40 1 0\ntime 3000\notim 3000\ngo\n";

}  // namespace

TEST_F(DebianPackage, HoldsTheFilesOfADebianChessEngineAndItsVersion) {
    // rfind with position 0 can match only at the start. The underscore after the version keeps
    // 1.2 from matching a package of version 1.20.
    EXPECT_EQ(package_.filename().string().rfind("drogun_" + version() + "_", 0), 0u) << package_;
    for (const char* file :
         {"usr/games/drogun", "usr/libexec/drogun/drogun", "usr/share/games/drogun/Drogun.book",
          "usr/share/games/drogun/ben.epd", "usr/share/man/man6/drogun.6.gz",
          "usr/share/games/plugins/xboard/drogun.eng", "usr/share/doc/drogun/copyright",
          "usr/share/doc/drogun/changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(root_ / file)) << file;
    EXPECT_FALSE(fs::exists(root_ / "usr/share/games/drogun/made-folders"));
    EXPECT_EQ(readText(root_ / "usr/share/games/plugins/xboard/drogun.eng"),
              "plugin spec 0.0\ndrogun\nchess\n");

    const fs::path fields = work_->path() / "fields.txt";
    // Asked for several fields, dpkg-deb prints them as "Name: value" lines. The searches for
    // Package and Version include the line end to rule out longer values; Depends is matched only
    // at its beginning, since more may follow libc6.
    ASSERT_EQ(shell("dpkg-deb -f " + quoted(package_) + " Package Version Depends > " +
                    quoted(fields)),
              0);
    const std::string control = readText(fields);
    EXPECT_NE(control.find("Package: drogun\n"), std::string::npos) << control;
    EXPECT_NE(control.find("Version: " + version() + "\n"), std::string::npos) << control;
    EXPECT_NE(control.find("Depends: libc6"), std::string::npos) << control;

    const LauncherRun run = launch("--version", "");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.output, "Drogun " + version() + "\n");
    const LauncherRun wrong = launch("--no-such-option", "");
    EXPECT_EQ(wrong.exitStatus, 2);
    EXPECT_EQ(wrong.output, "");
    EXPECT_NE(wrong.errors.find("--no-such-option"), std::string::npos) << wrong.errors;
    // This holds only while no launch in this test starts a protocol, as that would fill the home.
    EXPECT_TRUE(fs::is_empty(home_->path())) << "an option without a protocol touched the home";
}

// xboard lists a packaged engine at its start only when the engine's plugin file is newer
// than xboard's settings file: whoever ran xboard after the package was built must still see
// Drogun once it is installed, so the installation, not the build, dates the plugin.
TEST_F(DebianPackage, InstallingDatesThePluginNewerThanXboardsSettings) {
    const fs::path control = work_->path() / "control";
    ASSERT_EQ(shell("dpkg-deb -e " + quoted(package_) + " " + quoted(control)), 0);
    const fs::path postinst = control / "postinst";
    ASSERT_TRUE(fs::is_regular_file(postinst));
    EXPECT_NE(fs::status(postinst).permissions() & fs::perms::others_exec, fs::perms::none);

    const fs::path plugin = root_ / "usr/share/games/plugins/xboard/drogun.eng";
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(plugin, now - std::chrono::hours(48));
    home_->writeFile(".xboardrc", "-autoInstall \"\"\n");
    fs::last_write_time(home_->path() / ".xboardrc", now - std::chrono::hours(1));

    // As dpkg runs it, with the unpacked tree as its root.
    ASSERT_EQ(shell("DPKG_ROOT=" + quoted(root_) + " sh " + quoted(postinst) + " configure"), 0);
    EXPECT_GT(fs::last_write_time(plugin), fs::last_write_time(home_->path() / ".xboardrc"));
    EXPECT_EQ(readText(plugin), "plugin spec 0.0\ndrogun\nchess\n");
}

TEST_F(DebianPackage, LintianFindsNoError) {
    if (!haveProgram("lintian")) GTEST_SKIP() << "lintian is missing (apt-get install lintian)";
    const fs::path report = work_->path() / "lintian.txt";
    // Warnings go into the report but do not change the exit status; only errors do.
    const int status = shell("lintian --fail-on error " + quoted(package_) + " > " +
                             quoted(report) + " 2>&1");
    EXPECT_EQ(status, 0) << readText(report);
}

TEST_F(DebianPackage, LauncherPlaysFromTheBookInTheUsersDirectory) {
    const LauncherRun run = launch("", GameInput);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.output.compare(0, std::string(Handshake).size(), Handshake), 0) << run.output;
    EXPECT_EQ(run.output.find("BOOK ERROR"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nmove "), std::string::npos) << run.output;
    EXPECT_EQ(run.errors, "");

    EXPECT_EQ(readText(userDirectory() / "Drogun.book"),
              readText(root_ / "usr/share/games/drogun/Drogun.book"));
    EXPECT_EQ(readText(userDirectory() / "ben.epd"), readText(root_ / "usr/share/games/drogun/ben.epd"));
    // The logged go command shows that the engine itself worked in the user's directory, not just
    // that the launcher copied files there.
    const std::string log = readText(userDirectory() / "Drogun.log");
    EXPECT_NE(log.find("::cmd:: go"), std::string::npos) << log;
}

// A second start after the user changed the directory: a book of their own stays even when it
// is older than the shipped one, a copy the launcher made and nobody touched is brought up to
// a newer shipped file, and a missing file comes back.
TEST_F(DebianPackage, SecondStartKeepsTheUsersOwnBook) {
    ASSERT_EQ(launch("", GameInput).exitStatus, 0);
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    const std::string ownBook = "not the shipped book\n";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next line sets the time. A stream still open could write later and make the book new again.
    std::ofstream(userDirectory() / "Drogun.book", std::ios::binary) << ownBook;
    fs::last_write_time(userDirectory() / "Drogun.book", longAgo);
    fs::last_write_time(userDirectory() / "ben.epd", longAgo);

    LauncherRun run = launch("", GameInput);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(readText(userDirectory() / "Drogun.book"), ownBook);
    // Only the time of ben.epd was changed, never its content, so comparing texts would prove
    // nothing; the equal times show that the copy was renewed.
    EXPECT_EQ(fs::last_write_time(userDirectory() / "ben.epd"),
              fs::last_write_time(root_ / "usr/share/games/drogun/ben.epd"));

    fs::remove(userDirectory() / "ben.epd");
    run = launch("", GameInput);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(readText(userDirectory() / "Drogun.book"), ownBook);
    EXPECT_EQ(readText(userDirectory() / "ben.epd"), readText(root_ / "usr/share/games/drogun/ben.epd"));
}

TEST_F(DebianPackage, LauncherHonoursAnAbsoluteXdgDataHomeOnly) {
    const fs::path dataHome = home_->path() / "data";
    ASSERT_EQ(launch("", "quit\n", dataHome.string()).exitStatus, 0);
    EXPECT_TRUE(fs::is_regular_file(dataHome / "drogun/Drogun.book"));
    // Has to be checked before the second launch, which creates this very directory when it falls
    // back from the relative path to the default under HOME.
    EXPECT_FALSE(fs::exists(userDirectory()));

    ASSERT_EQ(launch("", "quit\n", "relative/data").exitStatus, 0);
    EXPECT_TRUE(fs::is_regular_file(userDirectory() / "Drogun.book"));
}
