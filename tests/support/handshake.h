// What the engine prints when a GUI opens with "xboard", byte for byte, and what it said after.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/session/version.h"
#include "support/engine_process.h"

inline const std::string Features =
    "\nfeature done=0\nfeature setboard=1\nfeature ping=1\nfeature analyze=1\nfeature sigint=0\n"
    "feature sigterm=0\nfeature memory=1\nfeature nps=1\nfeature variants=\"normal\"\n"
    "feature myname=\"Drogun " + std::string(drogunVersion) + "\"\nfeature exclude=1\n"
    "feature option=\"OwnBook -check 1\"\nfeature option=\"Clear Hash -button\"\n"
    "feature option=\"Move Overhead -spin 0 0 5000\"\nfeature option=\"Log -check 1\"\n"
    "feature option=\"MultiPV -spin 1 1 64\"\nfeature option=\"UCI_LimitStrength -check 0\"\n"
    "feature option=\"UCI_Elo -spin 1800 1000 1800\"\nfeature option=\"Skill Level -spin 20 0 20\"\n"
    "feature done=1\n";

// Every setup that asks for the book says so while no book file is there.
inline const std::string BookError = "tellusererror BOOK ERROR!";

// What the engine said after the handshake, without the missing book's complaint.
inline std::string said(const EngineRun& run) {
    std::istringstream lines(run.output.substr(run.output.find(Features) == 0 ? Features.size() : 0));
    std::string line, kept;
    while (std::getline(lines, line))
        if (line != BookError) kept += line + "\n";
    return kept;
}

// Runs the engine in dir on the input and checks the run was clean: it ended by itself with
// status 0, opened with the handshake and wrote nothing on standard error (a GUI merges it
// into what it reads).
inline EngineRun runChecked(const EngineDirectory& dir, const std::string& input) {
    const EngineRun run = dir.run(input, 120);
    EXPECT_FALSE(run.timedOut) << input;
    EXPECT_EQ(run.exitStatus, 0) << input;
    EXPECT_EQ(run.output.find(Features), 0u) << run.output;
    EXPECT_EQ(dir.readFile("errors.txt"), "") << input;
    return run;
}
