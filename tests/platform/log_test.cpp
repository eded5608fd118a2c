// Two engines started in one folder, as a tester's match runs them: each has a Log of its own,
// complete, and neither empties or writes into the other's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_session.h"

namespace {

constexpr int ReplyTimeout = 30;

// The Logs of the folder other than Drogun.log.
std::vector<std::string> ownLogs(const EngineDirectory& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Drogun-", 0) == 0 && name.size() > 11 && name.substr(name.size() - 4) == ".log")
            names.push_back(name);
    }
    return names;
}

void pingAndWait(EngineSession& engine, const std::string& word) {
    engine.send(word + "\nping 1\n");
    ASSERT_TRUE(engine.readUntil("pong 1", ReplyTimeout)) << word;
}

TEST(LogFile, ASecondRunningEngineLogsToAFileOfItsOwn) {
    EngineDirectory dir;
    // A Log left by an earlier run is emptied by the first engine.
    dir.writeFile("Drogun.log", "an earlier run\n");

    EngineSession first(dir);
    first.send("xboard\nprotover 2\n");
    pingAndWait(first, "firstword");

    EngineSession second(dir);
    second.send("xboard\nprotover 2\n");
    pingAndWait(second, "secondword");
    pingAndWait(first, "firstagain");

    const std::vector<std::string> others = ownLogs(dir);
    ASSERT_EQ(others, std::vector<std::string>{"Drogun-2.log"});
    const std::string secondLog = dir.readFile(others[0]);
    EXPECT_EQ(secondLog.substr(0, secondLog.find('\n')),
              "-M: Drogun.log is in use by another running Drogun; this process logs to " + others[0]);

    EXPECT_EQ(first.waitForExit(ReplyTimeout), 0);
    EXPECT_EQ(second.waitForExit(ReplyTimeout), 0);

    // Every word in its own engine's Log, none in the other's, and nothing of the earlier run.
    const std::string firstLog = dir.readFile("Drogun.log");
    EXPECT_EQ(firstLog.rfind("::cmd:: protover\n", 0), 0u) << firstLog;
    for (const char* word : {"::cmd:: firstword\n", "::cmd:: firstagain\n"}) {
        EXPECT_NE(firstLog.find(word), std::string::npos) << firstLog;
        EXPECT_EQ(secondLog.find(word), std::string::npos) << secondLog;
    }
    EXPECT_EQ(firstLog.find("secondword"), std::string::npos) << firstLog;
    EXPECT_NE(dir.readFile(others[0]).find("::cmd:: secondword\n"), std::string::npos);
    EXPECT_EQ(firstLog.find("an earlier run"), std::string::npos);
}

TEST(LogFile, TheFileIsFreeAgainOnceItsEngineHasEnded) {
    EngineDirectory dir;
    {
        EngineSession first(dir);
        pingAndWait(first, "xboard\nfirstword");
        EXPECT_EQ(first.waitForExit(ReplyTimeout), 0);
    }
    // The next engine, in the same folder but alone, takes Drogun.log and empties it.
    EngineSession next(dir);
    pingAndWait(next, "xboard\nnextword");
    EXPECT_EQ(next.waitForExit(ReplyTimeout), 0);
    EXPECT_TRUE(ownLogs(dir).empty());
    const std::string log = dir.readFile("Drogun.log");
    EXPECT_EQ(log.rfind("::cmd:: nextword\n", 0), 0u) << log;
    EXPECT_EQ(log.find("firstword"), std::string::npos) << log;
}

// A match that starts engine after engine beside one that stays (a tester's long-lived
// opponent) reuses the numbered Log of each that has ended: the folder holds one file per
// engine that runs at once, not one per engine that ever ran.
TEST(LogFile, AnEndedEnginesNumberedLogIsTakenByTheNext) {
    EngineDirectory dir;
    EngineSession first(dir);
    pingAndWait(first, "xboard\nfirstword");
    for (const char* word : {"secondword", "thirdword"}) {
        EngineSession next(dir);
        pingAndWait(next, std::string("xboard\n") + word);
        EXPECT_EQ(next.waitForExit(ReplyTimeout), 0);
        ASSERT_EQ(ownLogs(dir), std::vector<std::string>{"Drogun-2.log"}) << word;
        const std::string log = dir.readFile("Drogun-2.log");
        EXPECT_NE(log.find(std::string("::cmd:: ") + word + "\n"), std::string::npos) << log;
    }
    EXPECT_EQ(dir.readFile("Drogun-2.log").find("secondword"), std::string::npos);

    // With the first and a second both running, a third takes the next free number.
    EngineSession second(dir);
    pingAndWait(second, "xboard\nsecondagain");
    EngineSession third(dir);
    pingAndWait(third, "xboard\nthirdagain");
    EXPECT_NE(dir.readFile("Drogun-3.log").find("::cmd:: thirdagain\n"), std::string::npos);
    for (EngineSession* engine : {&first, &second, &third}) EXPECT_EQ(engine->waitForExit(ReplyTimeout), 0);
    EXPECT_EQ(dir.readFile("Drogun.log").find("again"), std::string::npos);
}

}  // namespace
